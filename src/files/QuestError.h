// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace talewright {

// A failure shown to the author as one error box; the command that hit it ends there.
class QuestError : public std::runtime_error {
public:
    // The text is in the system's own encoding (paths, system reasons) unless it quotes quest text,
    // which stays in the quest's code page.
    enum class Encoding { System, QuestCodePage };

    QuestError(const std::string& message, Encoding encoding) : std::runtime_error(message), encoding_(encoding) {}

    Encoding TextEncoding() const { return encoding_; }

private:
    Encoding encoding_;
};

} // namespace talewright
