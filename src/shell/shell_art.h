// The shell's pictures: the icons of the square buttons and the main menu's
// event pictograms, drawn by code at start-up.
#pragma once

namespace kav {

class SpriteStore;

// Adds spr_MenuBtn, spr_RestartBtn, spr_SoundBtn, spr_ShareBtn, spr_RankBtn,
// spr_ResumeBtn, spr_PauseBtn and the four spr_*Symbol pictograms, every one
// with its origin at the image centre.
void addShellArt(SpriteStore& sprites);

}  // namespace kav
