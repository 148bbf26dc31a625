/*
 * Replaces operands by the files they stand for, gathered in one list that Walk() appends to as it
 * recurses. A failure becomes an entry of that list instead of ending the work, so the remaining
 * operands and folders are still taken. Callers tell such entries by their non-empty failure.
 */
#include "cli/file_walk.h"

#include <algorithm>

#include "cli/cli_texts.h"
#include "legacy/preparser.h"

namespace k4t::cli {
namespace {

std::string Joined(const std::string& folder, const std::string& name, PathRules& paths) {
  if (folder.empty()) return name;
  if (paths.IsSeparator(folder.back())) return folder + name;
  return folder + paths.Separator() + name;
}

void Walk(const std::string& folder, const std::string& below, const Services& services, std::vector<Operand>& out) {
  std::vector<FolderEntry> entries;
  if (Status listed = services.files.ListFolder(folder, entries); !listed) {
    // The last ": " is sought because a folder's name may hold one too: "cannot read folder in a:
    // b: Permission denied" gives "Permission denied". Without one, the whole message serves as
    // the reason.
    const size_t colon = listed.message.rfind(": ");
    out.push_back({folder, {}, false, listed.message,
                   colon == std::string::npos ? listed.message : listed.message.substr(colon + 2)});
    return;
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (const FolderEntry& entry : entries) {
    const std::string path = Joined(folder, entry.name, services.paths);
    // For the operand src, the file src/sub/a keeps that path but gets the inner name sub/a.
    const std::string inner = below.empty() ? entry.name : below + services.paths.Separator() + entry.name;
    switch (entry.kind) {
      case EntryKind::kFolder:
        Walk(path, inner, services, out);
        break;
      case EntryKind::kFile:
        // Only K4T files: a walk meets whatever else a tree holds.
        if (IsK4TFile(path, services.files)) out.push_back({path, inner, true, {}, {}});
        break;
      default:
        break;  // links, devices, FIFOs: never opened
    }
  }
}

}  // namespace

std::vector<Operand> FilesOfOperands(const std::vector<std::string>& operands, const Services& services) {
  std::vector<Operand> out;
  for (const std::string& operand : operands) {
    if (operand == "-") {
      out.push_back({operand, {}, false, {}, {}});
      continue;
    }
    const EntryKind kind = services.files.KindOf(operand, false);
    // A link is asked about twice, as itself and as what it leads to, so that a link to a folder
    // is told from a folder and refused.
    const EntryKind reached = kind == EntryKind::kLink ? services.files.KindOf(operand, true) : kind;
    if (kind == EntryKind::kFolder) {
      Walk(operand, {}, services, out);
    } else if (reached == EntryKind::kFolder) {
      out.push_back({operand, {}, false, cli_texts::LinkNotWalked(operand), cli_texts::kLinkNotWalked});
    } else {
      out.push_back({operand, {}, reached == EntryKind::kFile, {}, {}});
    }
  }
  return out;
}

}  // namespace k4t::cli
