/*
 * Writes a refusal reason into a JSON answer and words the one about a missing building level.
 */
#include "server/Notice.h"

#include "server/Catalog.h"
#include "server/JsonOut.h"

namespace server {

void Notice::write(JsonOut& out, std::string_view notice) {
    if (!notice.empty()) out.member(kMember, notice);
}

namespace notices {

std::string needsLevel(const Catalog& catalog, int type, int level) {
    const BuildingType* entry = catalog.building(type);
    // A type the catalog lacks is named by number: 99 gives "building 99".
    std::string name = entry ? entry->name : "building " + std::to_string(type);
    return "The " + name + " must reach level " + std::to_string(level) + " first.";
}

}  // namespace notices

}  // namespace server
