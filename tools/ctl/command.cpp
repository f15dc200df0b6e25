/*
 * Keeps the subcommand registry: a name-keyed map filled by QV_CTL_COMMAND during static
 * initialization and searched by main().
 */
#include "tools/ctl/command.h"

#include <map>
#include <string>

namespace qvctl {
namespace {
// A function-local static, so the map exists before any other file's static initializer registers
// into it.
std::map<std::string, Command>& Registry() {
  static std::map<std::string, Command> registry;
  return registry;
}
}  // namespace

bool RegisterCommand(const Command& command) {
  // False when the name is already taken; the first registration stays.
  return Registry().emplace(command.Name, command).second;
}

const Command* FindCommand(const QString& name) {
  auto it = Registry().find(name.toStdString());
  return it == Registry().end() ? nullptr : &it->second;
}

QList<const Command*> AllCommands() {
  QList<const Command*> all;
  for (const auto& entry : Registry()) all.append(&entry.second);
  return all;
}

}  // namespace qvctl
