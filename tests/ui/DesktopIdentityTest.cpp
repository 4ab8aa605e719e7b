// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Forms.h"
#include "ui/dialogs/Unit5.h"
#include "ui/mainwindow/Unit1.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QtTest>

using namespace talewright;

namespace {

// The packaging folder holds the SVG icon and the metainfo file; like kDesktopDir, it is a UTF-8
// path fixed by a build-time macro.
const QString kPackagingDir = QString::fromUtf8(TALEWRIGHT_PACKAGING_DIR);
// Where the build puts the menu entry it installs.
const QString kDesktopDir = QString::fromUtf8(TALEWRIGHT_DESKTOP_DIR);

// The value of an unlocalised key in a desktop entry, or a null string.
QString DesktopEntryValue(const QString& path, const QByteArray& key)
{
    // A file that cannot be opened gives a null string, so the callers' isEmpty checks fail
    // cleanly.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        // Lines are trimmed before matching, so indentation does not hide a key. The key must be
        // followed directly by '=', so "Icon[de]=" or "IconName=" never match "Icon". The first
        // matching line wins, whatever group it is in.
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    // No line carried the key.
    return {};
}

// Renders at 32x32 and converts to ARGB32, so icons from different engines compare pixel by pixel
// with QCOMPARE whatever their native format.
QImage Rendered(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class DesktopIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CreateForms(); }
    void cleanupTestCase() { DestroyForms(); }

    void windowsShowTheDrawnIcon()
    {
        // A null image means the packaged SVG could not be rendered at all, hence the message
        // about the SVG engine.
        const QImage drawn = Rendered(QIcon(kPackagingDir + QStringLiteral("/talewright.svg")));
        QVERIFY2(!drawn.isNull(), "the SVG icon engine (libqt6svg6) is missing");
        // The main window and the command dialog must both show exactly the pixels of the packaged
        // SVG.
        QCOMPARE(Rendered(Forms().Form1->windowIcon()), drawn);
        QCOMPARE(Rendered(Forms().Form5->windowIcon()), drawn);
    }

    // Desktops match the running program to its menu entry by this name.
    void desktopFileNameNamesTheInstalledEntry()
    {
        // Built from the name the application reports, so a mismatch with the installed file's
        // name fails with the path as the message.
        const QString entry =
            kDesktopDir + QLatin1Char('/') + QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
        QVERIFY2(QFile::exists(entry), qPrintable(entry));
        const QString icon = DesktopEntryValue(entry, "Icon");
        QVERIFY(!icon.isEmpty());
        // The Icon value is a bare name; it must match an SVG in the packaging folder once ".svg"
        // is added.
        QVERIFY(QFile::exists(kPackagingDir + QLatin1Char('/') + icon + QStringLiteral(".svg")));
    }

    // Software centres find the program's description by the menu entry's name.
    void metadataDescribesTheInstalledEntry()
    {
        const QString id = QGuiApplication::desktopFileName();
        QFile metainfo(kPackagingDir + QLatin1Char('/') + id + QStringLiteral(".metainfo.xml"));
        QVERIFY2(metainfo.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(metainfo.fileName()));
        const QString text = QString::fromUtf8(metainfo.readAll());
        // A plain substring search: both elements must appear in exactly this form, with no extra
        // spaces or attributes.
        QVERIFY(text.contains(QStringLiteral("<id>") + id + QStringLiteral("</id>")));
        QVERIFY(text.contains(QStringLiteral("<launchable type=\"desktop-id\">") + id +
                              QStringLiteral(".desktop</launchable>")));
    }
};

QTEST_MAIN(DesktopIdentityTest)
#include "DesktopIdentityTest.moc"
