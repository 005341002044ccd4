#pragma once
// The rows and the list that the alliance dialogs share, so that each of
// them is only its own content:
//
//   nameRow       a name with the disclosure button that opens it
//   requestRow    a name with "View" and "Accept" (a join request or an
//                 invitation)
//   addTable      the rows, top first, in the frame's list
//   openAbove     a dialog over the current one, which stays beneath
//   currentPlayer the device's player as the store has it
//
// A button's tag is what its callback acts on (a player, an alliance or a
// request), so a callback reads the sender's tag and checks it against what
// its dialog listed before it acts.

#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "store/Player.h"

class AllianceRows {
  public:
    static constexpr float kRowWidth = 518;
    static constexpr float kRowHeight = 62;
    // Where a dialog opened over a list goes, above the list's own z-order.
    static constexpr int kAboveZ = 21;
    // The alliance's name and description as the editors take them, and the
    // captions over the two inputs.
    static constexpr int kNameLength = 25;
    static constexpr int kDescriptionLength = 127;
    static constexpr int kCaptionTag = 200;
    static constexpr float kCaptionSize = 26;

    // content = the name; the disclosure button carries the tag.
    static std::unique_ptr<engine::Node> nameRow(const std::string& name, int index,
                                                 engine::MenuItem::Callback open, int tag);

    struct Button {
        engine::MenuItem::Callback callback;
        int tag = 0;
    };
    // content = the name; small "View" at (450, 31) and "Accept" at
    // (360, 31) in one menu at the row's origin. The menu is tagged as the
    // dialog's actions, so that the busy state takes both buttons away.
    static std::unique_ptr<engine::Node> requestRow(const std::string& name, int index, Button view,
                                                    Button accept);

    // The list of 520 x 539 with its bottom edge 595 below the frame's top,
    // the first row at the top, at the text z-order.
    static engine::ScrollView* addTable(engine::Node& dialog, engine::Vec2 frameTopLeft,
                                        std::vector<std::unique_ptr<engine::Node>> rowsFromTop);

    // Adds `next` to the parent of `current` above it; `current` stays.
    // Without a parent or a dialog nothing happens.
    static void openAbove(engine::Node& current, std::unique_ptr<engine::Node> next);

    static Player currentPlayer();
};
