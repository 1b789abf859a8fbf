/*
 * Plays one clip on an animator for each OnLevelUp call, leaving the showing and hiding to the
 * routine from uianim::ShowPlayHide.
 */
#include "ui/UI_LevelUpIndicator.h"

#include "ui/UIAnimations.h"

using namespace engine;

void UI_LevelUpIndicator::Reflect(TypeBuilder<UI_LevelUpIndicator>& t) {
    t.field("m_animator", &UI_LevelUpIndicator::m_animator).field("m_clip", &UI_LevelUpIndicator::m_clip);
}
ENGINE_REGISTER(UI_LevelUpIndicator);

void UI_LevelUpIndicator::OnLevelUp() { StartRoutine(Sequence()); }

Routine UI_LevelUpIndicator::Sequence() { return uianim::ShowPlayHide(m_animator, m_clip); }
