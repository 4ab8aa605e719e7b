// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PlayerCounts.h"

#include "model/Node.h"
#include "script/Fields.h"
#include "urq/Blanks.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace talewright {

namespace {

// Runs at every node of a load: sixteen bytes at a time, since the scan must stay a small part of it.
bool HasSpecialByte(std::string_view text)
{
    using Bytes = unsigned char __attribute__((vector_size(16)));
    // The three patterns fill every lane with one byte, so sixteen bytes of text are compared at
    // once.
    std::size_t at = 0;
    Bytes slash;
    Bytes cr;
    Bytes lf;
    for (int i = 0; i < 16; ++i) {
        slash[i] = '/';
        cr[i] = '\r';
        lf[i] = '\n';
    }
    for (; at + 16 <= text.size(); at += 16) {
        Bytes chunk;
        std::memcpy(&chunk, text.data() + at, 16);
        // Each lane of a vector comparison is all ones where the bytes are equal, so any set bit
        // in hit means a slash, CR or LF in this chunk.
        const Bytes hit = (chunk == slash) | (chunk == cr) | (chunk == lf);
        std::uint64_t halves[2];
        // The result is copied into two 64-bit words so that all sixteen lanes are tested with one
        // or.
        std::memcpy(halves, &hit, 16);
        if ((halves[0] | halves[1]) != 0)
            return true;
    }
    // Handles the tail past the last full chunk: a 40-byte text is scanned as chunks at 0 and 16,
    // then bytes 32 to 39 one at a time.
    for (; at < text.size(); ++at)
        if (text[at] == '/' || text[at] == '\r' || text[at] == '\n')
            return true;
    return false;
}

bool HasShapingText(std::string_view text)
{
    return HasSpecialByte(text) &&
           (text.find("/*") != std::string_view::npos || text.find_first_of("\r\n") != std::string_view::npos);
}

} // namespace

bool ShapesScript(const Node& node)
{
    if (HasShapingText(node.Text()) || HasShapingText(node.Data()))
        return true;
    // Buttons are judged by their texts only; only locations have their code lines examined.
    if (node.Level() != 0)
        return false;
    // A label or a continuation inside code: every code line's first byte past the blanks.
    const std::string_view code = LocationCode(node.Data());
    std::size_t start = 0;
    // Each pass checks one code line, with lines separated by "@@". In "p 1@@:x" the first line
    // starts with 'p', and the next starts after the "@@" at 3, at index 5 with ':', so the node
    // shapes the script.
    for (;;) {
        std::size_t at = start;
        while (at < code.size() && IsJsBlank(code[at]))
            ++at;
        if (at < code.size() && (code[at] == ':' || code[at] == '_'))
            return true;
        const std::size_t next = code.find("@@", start);
        if (next == std::string_view::npos)
            return false;
        start = next + 2;
    }
}

namespace {

bool IsUseLabel(const Node& node)
{
    // Only locations count toward use labels.
    if (node.Level() != 0)
        return false;
    std::string_view label = node.Text();
    while (!label.empty() && IsJsBlank(label.front()))
        label.remove_prefix(1);
    if (label.size() < 4 || label[3] != '_')
        return false;
    // Or-ing 0x20 lowers an ASCII capital, so "USE_" and "Use_" both match; for "  Use_key" the
    // blanks are skipped and 'U' becomes 'u'.
    for (std::size_t i = 0; i < 3; ++i)
        if ((label[i] | 0x20) != "use"[i])
            return false;
    return true;
}

} // namespace

std::uint64_t PlayerCounts::NewRevision()
{
    // One counter serves every instance, so a revision is never handed out twice in a process,
    // even by two different PlayerCounts.
    static std::uint64_t last = 0;
    return ++last;
}

void PlayerCounts::Account(const Node& node, bool withChildren, bool adding)
{
    // Any location coming in or going out, including both halves of a change, gets a new revision;
    // Changed restores the earlier one when the label stayed the same.
    if (node.Level() == 0)
        labelsRevision_ = NewRevision();
    const bool shapes = ShapesScript(node);
    std::size_t shaping = shapes ? 1 : 0;
    // A label line in code starts with ":", or a comment or a line break makes one: both shape the script.
    if (shapes && node.Level() == 0) {
        // Code labels are entered only for shaping locations. Leave mirrors this on removal and on
        // Changing, where ShapesScript still reads the texts that were entered.
        if (adding)
            codeLabels_.Enter(node);
        else
            codeLabels_.Leave(node);
    }
    const std::size_t use = IsUseLabel(node) ? 1 : 0;
    // Added and Removed count the buttons that come or go with the location; Changing and Changed
    // pass false because only the node's own texts change.
    if (withChildren)
        for (std::size_t b = 0; b < node.ChildCount(); ++b)
            shaping += ShapesScript(*node.Child(b)) ? 1 : 0;
    if (adding) {
        shapingNodes_ += shaping;
        useLabels_ += use;
    } else {
        // Subtracting what adding counted keeps the totals exact, because Changing sees the old
        // texts and Changed sees the new ones.
        shapingNodes_ -= shaping;
        useLabels_ -= use;
    }
}

void PlayerCounts::Clear()
{
    shapingNodes_ = 0;
    useLabels_ = 0;
    // A new revision is taken even with no labels, so nothing worked out from the cleared labels
    // is treated as still valid.
    labelsRevision_ = NewRevision();
    codeLabels_.Clear();
}

void PlayerCounts::TakeOver(PlayerCounts& other)
{
    shapingNodes_ = other.shapingNodes_;
    useLabels_ = other.useLabels_;
    // This side gets a fresh revision, and Clear gives the other side one too, so neither keeps a
    // revision tied to other labels.
    labelsRevision_ = NewRevision();
    codeLabels_.TakeOver(other.codeLabels_);
    other.Clear();
}

void PlayerCounts::Swap(PlayerCounts& other)
{
    // The revisions go along with the counts, so each still names the labels it was issued for.
    std::swap(shapingNodes_, other.shapingNodes_);
    std::swap(useLabels_, other.useLabels_);
    std::swap(labelsRevision_, other.labelsRevision_);
    codeLabels_.Swap(other.codeLabels_);
}

} // namespace talewright
