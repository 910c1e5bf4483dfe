#include "Foundation/RenameTracker.h"

#include <set>
#include <vector>

namespace RenameTracker {

RenameMap renames(const NameMap& known, const NameMap& current) {
    std::map<std::string, std::vector<const std::string*>> namesByIdentity;
    for (const auto& [name, identity] : current) namesByIdentity[identity].push_back(&name);

    RenameMap result;
    std::set<std::string> takenNewNames;
    for (const auto& [oldName, identity] : known) {
        if (current.contains(oldName)) continue;  // still there under its name
        const auto candidates = namesByIdentity.find(identity);
        if (candidates == namesByIdentity.end() || candidates->second.size() != 1) continue;  // gone, or ambiguous
        const std::string& newName = *candidates->second.front();
        const auto previously = known.find(newName);
        if (previously != known.end() && previously->second == identity) continue;  // existed before
        if (!takenNewNames.insert(newName).second) continue;  // already given to an earlier old name
        result.emplace(oldName, newName);
    }
    return result;
}

NameMap remembered(const NameMap& known, const NameMap& current, const RenameMap& renamed) {
    NameMap next;
    for (const auto& [name, identity] : known)
        if (!renamed.contains(name)) next.emplace(name, identity);
    for (const auto& [name, identity] : current) next.insert_or_assign(name, identity);
    return next;
}

}  // namespace RenameTracker
