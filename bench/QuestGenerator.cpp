// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuestGenerator.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace talewright::bench {

namespace {

// Russian words are written here in UTF-8 for the reader and turned into Windows-1251 bytes.
std::string ToWindows1251(std::string_view utf8)
{
    // Every byte below 0x80 is copied as it is; any other lead byte is taken as the start of a
    // two-byte sequence, so the input may hold only ASCII and two-byte Cyrillic letters.
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            ++i;
            continue;
        }
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        // The code point is built from the lead's low five bits and the next byte's low six bits.
        // For example, "А" is D0 90, which gives 0x410.
        const unsigned code = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
        i += 2;
        // The 64 letters from А to я map to one contiguous run, so 0x410 becomes 0xC0 and 0x44F
        // becomes 0xFF. Ё and ё lie outside that run and are mapped one by one; any other
        // character throws.
        if (code >= 0x410 && code <= 0x44F)
            bytes += static_cast<char>(0xC0 + (code - 0x410));
        else if (code == 0x401)
            bytes += static_cast<char>(0xA8);
        else if (code == 0x451)
            bytes += static_cast<char>(0xB8);
        else
            throw std::invalid_argument("not a Russian letter");
    }
    return bytes;
}

template <std::size_t N> std::array<std::string, N> Words(const std::array<std::string_view, N>& utf8)
{
    std::array<std::string, N> words;
    for (std::size_t i = 0; i < N; ++i)
        words[i] = ToWindows1251(utf8[i]);
    return words;
}

// A fixed generator, so the quest is the same on every machine and every run.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed step and mixes it with shifts and multiplies. The
    // output depends only on the seed and the number of calls made so far.
    std::uint64_t Next()
    {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result is taken modulo bound, so it lies in 0..bound-1.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t state_;
};

class Generator {
public:
    // The seed depends on the location count, so each count has its own fixed sequence. Adding,
    // removing or reordering any call to random_ changes the bytes of every location that follows.
    explicit Generator(std::size_t locations) : locations_(locations), random_(20'000 + locations) {}

    std::string Run()
    {
        std::string text;
        // This is only a capacity guess to avoid regrowth; it has no effect on the text produced.
        text.reserve(locations_ * 470);
        // Each location is one line, "0|label|code@@code@@code\r\n", followed by
        // kButtonsPerLocation lines of the form "1|target|title|condition|commands\r\n".
        for (std::size_t location = 0; location < locations_; ++location) {
            text += "0|";
            AppendLabel(text, location);
            text += '|';
            for (std::size_t line = 0; line < kCodeLinesPerLocation; ++line) {
                if (line > 0)
                    text += "@@";
                AppendCodeLine(text, line);
            }
            text += "\r\n";
            for (std::size_t button = 0; button < kButtonsPerLocation; ++button)
                AppendButton(text);
        }
        return text;
    }

private:
    // Labels are numbered from 1, so location 0 gets the room word followed by "1". Because button
    // targets and gotos draw from 0..locations_-1, every one of them names an existing label.
    void AppendLabel(std::string& text, std::size_t location) const
    {
        text += room_;
        text += std::to_string(location + 1);
    }

    void AppendSentence(std::string& text, std::size_t words)
    {
        for (std::size_t i = 0; i < words; ++i) {
            if (i > 0)
                text += ' ';
            text += nouns_[random_.Below(nouns_.size())];
        }
        text += '.';
    }

    std::string Number() { return std::to_string(1 + random_.Below(50)); }

    void AppendCodeLine(std::string& text, std::size_t line)
    {
        // The first code line is always a pln of 10 to 15 words. Each later line is one of four
        // kinds with equal chance: a gold check with a goto on failure, a p line, an inv+ of a
        // noun, or gold added.
        if (line == 0) {
            text += "pln ";
            AppendSentence(text, 10 + random_.Below(6));
            return;
        }
        switch (random_.Below(4)) {
        case 0: {
            const std::string amount = Number();
            text += "if " + gold_ + ">" + amount + " then " + gold_ + "=" + gold_ + "-" + amount + " else goto ";
            AppendLabel(text, random_.Below(locations_));
            break;
        }
        case 1:
            text += "p ";
            AppendSentence(text, 4 + random_.Below(4));
            break;
        case 2:
            text += "inv+ " + nouns_[random_.Below(nouns_.size())];
            break;
        default:
            text += gold_ + "=" + gold_ + "+" + Number();
            break;
        }
    }

    void AppendButton(std::string& text)
    {
        text += "1|";
        AppendLabel(text, random_.Below(locations_));
        text += '|';
        text += verbs_[random_.Below(verbs_.size())];
        text += ' ';
        AppendSentence(text, 2 + random_.Below(3));
        text += '|';
        // One button in three has a condition, either the key above zero or enough gold; the other
        // two leave the field empty.
        if (random_.Below(3) == 0) {
            if (random_.Below(2) == 0)
                text += key_ + ">0";
            else
                text += gold_ + ">=" + Number();
        }
        text += '|';
        // One button in three has commands: a gold payment, and in half of those cases, losing the
        // key as well.
        if (random_.Below(3) == 0) {
            text += gold_ + "=" + gold_ + "-" + Number();
            if (random_.Below(2) == 0)
                text += "&inv- " + key_;
        }
        text += "\r\n";
    }

    std::size_t locations_;
    Random random_;
    // These members are initialised after random_ in declaration order, and their conversion draws
    // no random numbers.
    const std::string room_ = ToWindows1251("комната");
    const std::string gold_ = ToWindows1251("золото");
    const std::string key_ = ToWindows1251("ключ");
    const std::array<std::string, 24> nouns_ = Words<24>({
        "тёмный",   "коридор", "старая",   "дверь", "каменная", "лестница", "факел",      "сундук",
        "стражник", "башня",   "холодный", "ветер", "узкое",    "окно",     "пыльный",    "подвал",
        "тихие",    "шаги",    "далёкий",  "голос", "ржавый",   "меч",      "деревянный", "мост",
    });
    const std::array<std::string, 8> verbs_ = Words<8>({
        "Пойти",
        "Осмотреть",
        "Открыть",
        "Взять",
        "Спросить",
        "Вернуться",
        "Подняться",
        "Спуститься",
    });
};

} // namespace

std::string GenerateProjectText(std::size_t locations)
{
    return Generator(locations).Run();
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "talewright-bench-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX suffix in place with a unique name, which is why the pattern
    // string becomes the path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // The error code keeps remove_all from throwing inside the destructor, so a folder that cannot
    // be removed is simply left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteProjectFile(const std::filesystem::path& folder, const std::string& text)
{
    std::filesystem::create_directories(folder);
    // Binary mode keeps the generated \r\n line ends unchanged, and trunc replaces any earlier
    // 1.urq in the folder.
    std::ofstream file(folder / "1.urq", std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file.flush())
        throw std::runtime_error("cannot write " + (folder / "1.urq").string());
}

} // namespace talewright::bench
