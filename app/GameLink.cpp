// Anchors the game library so it links even before any subsystem has code.
namespace arvelle {
int GameLinkAnchor = 0;
}
