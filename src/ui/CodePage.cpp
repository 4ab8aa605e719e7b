#include "ui/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace talewright {

namespace {

constexpr const char* kQuestCodePage = "windows-1251";

} // namespace

QString FromQuestText(std::string_view bytes)
{
    QStringDecoder decoder(kQuestCodePage, QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::optional<std::string> ToQuestText(const QString& text)
{
    QStringEncoder encoder(kQuestCodePage, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // NUL would end the text when the project file is read back, so it is refused too.
    if (encoder.hasError() || bytes.contains('\0'))
        return std::nullopt;
    return bytes.toStdString();
}

QString UnencodableTextMessage(const QString& text)
{
    QString offending;
    QStringEncoder encoder(kQuestCodePage, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, length);
        const QByteArray encoded = encoder.encode(character);
        if (encoder.hasError() || encoded.contains('\0')) {
            offending = character;
            break;
        }
        i += length - 1;
    }
    return QStringLiteral("Текст содержит символ «%1», которого нет в кодировке Windows-1251. "
                          "Замените или удалите его.")
        .arg(offending);
}

} // namespace talewright
