#pragma once
// Gear configurations as XML files: one "Vehicle" element per file in the Configs folder, many
// under a "KestrovaBase" root in the read-only base file. Damaged and incomplete files are
// reported in the log and yield no record; nothing here throws.
#include "gearbox/GearConfig.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Loads `path` into `document`. A failure is logged with its description and byte offset the
// first time only; the file is reported again after it has once loaded cleanly.
[[nodiscard]] bool LoadXmlDocument(const std::string& path, pugi::xml_document& document);

// Builds a record from one "Vehicle" element (`node` may be empty). `path` names the file in
// messages and becomes the record's Path. Base entries always hash their model name and load for
// the whole model. A top gear that is not below `gearSlotCount` (the game's ratio slots, reverse
// included) rejects the element, as does a final drive or ratio that is not a number; an infinite
// one is held to the editor's limit (logged).
[[nodiscard]] std::optional<CGearConfig> ParseVehicleNode(pugi::xml_node node, const std::string& path,
                                                          bool fromBase, std::uint8_t gearSlotCount);

// Reads one per-vehicle file; adds a missing "ModelHash" element and rewrites the file.
[[nodiscard]] std::optional<CGearConfig> LoadConfigFile(const std::string& path, std::uint8_t gearSlotCount);

// Reads the base file, in file order; a later entry whose model name differs only in letter case
// from an earlier one is skipped.
[[nodiscard]] std::vector<CGearConfig> LoadBaseConfigFile(const std::string& path, std::uint8_t gearSlotCount);

// Writes one per-vehicle file; refuses read-only records and a top gear of 255. The file is
// written beside the target under a temporary name and then moved over it, so a failed save
// leaves the file that was there untouched. A file the file system keeps under another name than
// the one asked for (Wine cutting a long name) counts as a failed save.
[[nodiscard]] bool SaveConfigFile(const CGearConfig& record, const std::string& path);
