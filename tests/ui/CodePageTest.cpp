// SPDX-License-Identifier: GPL-3.0-or-later
// Quest texts on their way to the screen: every byte of the code page reads as Windows-1251 says.
#include "ui/CodePage.h"

#include <QStringDecoder>
#include <QtTest>

#include <string>

using namespace talewright;

class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteReadsAsTheCodePageSays()
    {
        std::string all;
        QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
        for (int byte = 0; byte < 256; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            QCOMPARE(FromQuestText(one), decoder.decode(QByteArrayView(one.data(), 1)));
            all += one;
        }
        QCOMPARE(FromQuestText(all), decoder.decode(QByteArrayView(all.data(), static_cast<qsizetype>(all.size()))));
        QCOMPARE(FromQuestText("\xCF\xE5\xF9\xE5\xF0\xE0 \xB8\xA8"), QStringLiteral("Пещера ёЁ"));
        QVERIFY(FromQuestText(std::string()).isEmpty());
    }
};

QTEST_MAIN(CodePageTest)
#include "CodePageTest.moc"
