// Writing a message file.
#pragma once

#include <string>
#include <vector>

// Writes the message file without losing an existing one; false with a reason on failure.
bool WriteMessageText(const std::string& path, const std::string& definitionsName,
                      const std::vector<std::string>& fieldTexts, std::string* reason);
