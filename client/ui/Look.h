#pragma once
// The one look of every screen: the two colours of the palette, the two
// fonts, and the tags and z-orders that dialogs and their subclasses agree
// on. Cream text with a dark-brown outline goes on dark art, dark-brown text
// with a cream outline on light art.

#include "engine/Geometry.h"

namespace ui {

inline constexpr engine::Color kCream{254, 241, 197, 255};
inline constexpr engine::Color kDarkBrown{46, 21, 7, 250};

// Titles, rows and captions.
inline constexpr const char* kTitleFont = "fonts/bookletter.ttf";
// Figures, small labels and inputs.
inline constexpr const char* kFigureFont = "fonts/Helvetica.ttf";

// A dialog's action buttons and its busy label: the busy state removes every
// child with this tag.
inline constexpr int kActionTag = 150;
// The building menu of the village scene.
inline constexpr int kBuildingMenuTag = 151;

// Where a dialog sits in its scene, and the layers inside it.
inline constexpr int kDialogZ = 10;
inline constexpr int kFrameZ = 0;
inline constexpr int kPictureZ = 1;
inline constexpr int kContentZ = 2;
inline constexpr int kTextZ = 11;
inline constexpr int kCloseButtonZ = 12;

// How far a frame's title keeps from each side of the frame: the close
// button's width and a margin.
inline constexpr float kTitleInset = 80;

}  // namespace ui
