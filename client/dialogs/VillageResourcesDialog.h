#pragma once
// The current village's resources: for each resource the hourly production
// of its fields, the stock and the storage capacity, and how the crop
// balance comes about (crop production minus what the army and the
// buildings' population eat). Computed from the store when the dialog is
// made; the dialog does not refresh.

#include <memory>
#include <string>

#include "ui/DialogKit.h"
#include "ui/DialogLayer.h"

class VillageResourcesDialog : public DialogLayer {
  public:
    // The figures of the overview, per hour of the world (the game's rates
    // times its speed, util/Session.h).
    struct Figures {
        ui::Amounts production{};  // of the fields, by resource
        int army = 0;              // crop the village's armies eat
        int population = 0;        // crop the buildings' population eats
        int netCrop = 0;           // crop production − army − population; may be negative

        bool operator==(const Figures&) const = default;
    };
    static Figures figuresOf(int village);

    static std::unique_ptr<VillageResourcesDialog> createDialog();
    bool init();
    // One resource row (1 to 4 from the top); a capacity below 1 draws
    // neither the capacity nor the bar.
    void addItem(const std::string& icon, int production, int amount, int capacity, int row);
};
