// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstddef>

namespace talewright {

namespace {

// Every encoder and decoder here uses this one name, so text decoded for display encodes back to
// the same bytes.
constexpr const char* kQuestCodePage = "windows-1251";

// Bytes that Windows-1251 has but a quest text cannot carry: CR and LF end the project file's
// line, and NUL ends its text, so everything after them would be lost on the next Load.
bool EndsTheFileText(char byte)
{
    return byte == '\r' || byte == '\n' || byte == '\0';
}

bool HoldsByteThatEndsTheFileText(const QByteArray& bytes)
{
    for (const char byte : bytes)
        if (EndsTheFileText(byte))
            return true;
    return false;
}

// Called only for a character whose encoding held CR, LF or NUL, so anything other than CR and LF
// is named as NUL.
QString NameOfFileTextEnd(QChar character)
{
    if (character == QLatin1Char('\r'))
        return QStringLiteral("возврат каретки (CR)");
    if (character == QLatin1Char('\n'))
        return QStringLiteral("перевод строки (LF)");
    return QStringLiteral("нулевой символ (NUL)");
}

// The lines of a text as a script's lines are counted: CR LF, a lone CR and a lone LF each end one.
template <typename Text, typename Visit> void ForEachLine(const Text& text, Visit&& visit)
{
    qsizetype begin = 0;
    std::size_t number = 1;
    while (begin <= text.size()) {
        qsizetype end = begin;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        // The visitor returns false to stop at the line it wanted.
        if (!visit(text.mid(begin, end - begin), number))
            return;
        if (end == text.size())
            return;
        begin = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
        ++number;
    }
}

} // namespace

QString FromQuestText(std::string_view bytes)
{
    // One character a byte, as the decoder gives it, looked up once: opening the decoder costs more than
    // decoding a label, and the tree and the map decode hundreds of them a frame.
    static const std::array<char16_t, 256> characters = [] {
        // Built once, on the first call; a byte the decoder does not turn into exactly one UTF-16
        // unit maps to U+FFFD.
        std::array<char16_t, 256> table{};
        QStringDecoder decoder(kQuestCodePage, QStringConverter::Flag::Stateless);
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            const char one = static_cast<char>(byte);
            const QString decoded = decoder.decode(QByteArrayView(&one, 1));
            table[byte] = decoded.size() == 1 ? decoded.front().unicode() : u'\uFFFD';
        }
        return table;
    }();
    // Uninitialized is enough because the loop writes every one of the bytes.size() slots, one
    // character a byte.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(characters[static_cast<unsigned char>(byte)]);
    return text;
}

std::optional<std::string> ToQuestText(const QString& text)
{
    QStringEncoder encoder(kQuestCodePage, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // Refused when a character has no Windows-1251 byte, or when the bytes hold CR, LF or NUL,
    // which the project file could not carry.
    if (encoder.hasError() || HoldsByteThatEndsTheFileText(bytes))
        return std::nullopt;
    return bytes.toStdString();
}

QString RefusedTextMessage(const QString& text)
{
    QStringEncoder encoder(kQuestCodePage, QStringConverter::Flag::Stateless);
    // The first character that fails decides the message; an empty result means every character
    // encodes and can be stored.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is encoded as one character so a character outside the BMP is quoted
        // whole; a high surrogate at the very end is taken alone.
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, length);
        const QByteArray encoded = encoder.encode(character);
        if (encoder.hasError())
            return QStringLiteral("Текст содержит символ «%1», которого нет в кодировке Windows-1251. "
                                  "Замените или удалите его.")
                .arg(character);
        if (HoldsByteThatEndsTheFileText(encoded))
            return QStringLiteral("Текст содержит %1, который не может стоять в тексте квеста. Удалите его.")
                .arg(NameOfFileTextEnd(character.at(0)));
        // Steps past the low surrogate of a pair, which was encoded with its high one.
        i += length - 1;
    }
    return {};
}

std::optional<std::string> ToQuestText(const QString& text, TTextPlace place)
{
    std::optional<std::string> bytes = ToQuestText(text);
    if (bytes && SeparatorIn(*bytes, place))
        return std::nullopt;
    return bytes;
}

QString RefusedTextMessage(const QString& text, TTextPlace place)
{
    // Encoding faults are reported before separators, so the message is empty exactly when
    // ToQuestText(text, place) gives bytes.
    const std::optional<std::string> bytes = ToQuestText(text);
    if (!bytes)
        return RefusedTextMessage(text);
    const std::optional<TSeparatorInText> separator = SeparatorIn(*bytes, place);
    if (!separator)
        return {};
    if (separator->Separator == "@@")
        return QStringLiteral("Текст содержит «@@»: так в коде локации разделяются строки, и при чтении "
                              "строка была бы разрезана на нём. Замените или удалите его.");
    const QString why = QStringLiteral("символом «|» в файле проекта разделяются поля, и при чтении текст был бы "
                                       "разрезан на нём.");
    // A "||" gets its own advice, to write the word or in its place; a lone "|" at the end
    // compares unequal and gets the general message.
    if (bytes->compare(separator->Position, 2, "||") == 0)
        return QStringLiteral("Текст содержит «||»: %1 Вместо «||» напишите слово or.").arg(why);
    return QStringLiteral("Текст содержит символ «|»: %1 Замените или удалите его.").arg(why);
}

TScriptText ScriptToQuestText(std::string_view bytes, ScriptEncoding encoding)
{
    TScriptText result;
    // A Windows-1251 script is taken byte for byte, unchecked.
    if (encoding == ScriptEncoding::Windows1251) {
        result.Bytes = std::string(bytes);
        return result;
    }
    // A UTF-8 byte order mark is dropped before decoding, so it never becomes text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    const QByteArray utf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        // The whole text failed, so each line is decoded alone and BadLine is the first that
        // fails, counted from 1.
        result.NotUtf8 = true;
        ForEachLine(utf8, [&result](const QByteArray& line, std::size_t number) {
            QStringDecoder lineDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            (void)lineDecoder.decode(line);
            if (!lineDecoder.hasError())
                return true;
            result.BadLine = number;
            return false;
        });
        return result;
    }
    QStringEncoder encoder(kQuestCodePage, QStringConverter::Flag::Stateless);
    const QByteArray converted = encoder.encode(text);
    if (!encoder.hasError()) {
        result.Bytes = converted.toStdString();
        return result;
    }
    // The text is UTF-8 but holds a character the code page lacks; BadLine names the first line
    // that does not come back.
    ForEachLine(text, [&result](const QString& line, std::size_t number) {
        // A line whose bytes read back as another text holds the character at fault.
        QStringEncoder lineEncoder(kQuestCodePage, QStringConverter::Flag::Stateless);
        const QByteArray bytes = lineEncoder.encode(line);
        // A line passes only when it encodes without error and its bytes decode back, through the
        // same table as display, to the very same line.
        if (!lineEncoder.hasError() && FromQuestText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) == line)
            return true;
        result.BadLine = number;
        return false;
    });
    return result;
}

QString LineRunningIntoTheNextMessage(std::string_view line)
{
    // The line is decoded to show it in readable form.
    return QStringLiteral("Строка кода «%1» кончается символом «@»: вместе с разделителем строк «@@» он "
                          "разрезал бы код при чтении не там. Поставьте эту строку последней или уберите «@» "
                          "с её конца.")
        .arg(FromQuestText(line));
}

} // namespace talewright
