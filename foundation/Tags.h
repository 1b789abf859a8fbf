/*
 * Gives scene tags one compile-time spelling each, so that a mistyped tag name fails to build
 * instead of silently matching nothing; each text equals its constant's name.
 */
#pragma once
// The tags of the scenes.
struct Tags {
    static constexpr const char* EditorOnly = "EditorOnly";
    static constexpr const char* Enemy = "Enemy";
    static constexpr const char* Finish = "Finish";
    static constexpr const char* GameController = "GameController";
    static constexpr const char* MainCamera = "MainCamera";
    static constexpr const char* Player = "Player";
    static constexpr const char* Respawn = "Respawn";
    static constexpr const char* Stair = "Stair";
    static constexpr const char* Untagged = "Untagged";
};
