#pragma once

// The stage's sword images and effect images, loaded when stage play is entered.
void LoadSwordImages();
void LoadEffectImages();
