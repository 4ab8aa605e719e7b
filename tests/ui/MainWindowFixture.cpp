// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"
#include "ui/mainwindow/Unit1.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace talewright::test {

TForm1* MainWindowFixture::form() const
{
    return Forms().Form1;
}

Quest& MainWindowFixture::quest() const
{
    return form()->Quest();
}

QModelIndex MainWindowFixture::indexAt(int row, int child) const
{
    const QModelIndex location = form()->TreeModel()->index(row, 0);
    // A negative child gives the top-level location itself; otherwise it gives that child row
    // under the location.
    return child < 0 ? location : form()->TreeModel()->index(child, 0, location);
}

void MainWindowFixture::click(const QModelIndex& index, Qt::MouseButton button)
{
    // Scrolling first makes visualRect point at a visible spot on the viewport.
    form()->TV->scrollTo(index);
    QTest::mouseClick(form()->TV->viewport(), button, Qt::NoModifier, form()->TV->visualRect(index).center());
}

void MainWindowFixture::doubleClick(const QModelIndex& index)
{
    form()->TV->scrollTo(index);
    const QPoint at = form()->TV->visualRect(index).center();
    // The single click before the double-click mirrors the press and release that come before a
    // real double-click.
    QTest::mouseClick(form()->TV->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(form()->TV->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void MainWindowFixture::windowClick(const QModelIndex& index)
{
    form()->TV->scrollTo(index);
    // Goes through the window system, so modal blocking drops the click while a dialog is open.
    WindowMouse::Click(form()->TV->viewport(), form()->TV->visualRect(index).center());
}

void MainWindowFixture::load(const QByteArray& project)
{
    // Writes 1.urq relative to the current folder. If the write failed, Load is not pressed.
    writeFile(QStringLiteral("1.urq"), project);
    if (QTest::currentTestFailed())
        return;
    form()->BitBtn5->click();
}

void MainWindowFixture::loadExpanded(const QByteArray& project)
{
    load(project);
    form()->TV->expandAll();
}

QString MainWindowFixture::preview() const
{
    return form()->RE->toPlainText();
}

QStringList MainWindowFixture::shownTree() const
{
    QStringList shown;
    QuestTreeModel* model = form()->TreeModel();
    // Reads only two levels: each location, and its direct children indented by two spaces.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex location = model->index(row, 0);
        shown << location.data().toString();
        for (int child = 0; child < model->rowCount(location); ++child)
            shown << QStringLiteral("  ") + model->index(child, 0, location).data().toString();
    }
    return shown;
}

QStringList MainWindowFixture::modelTree() const
{
    QStringList nodes;
    quest().ForEach([&](const Node& node) {
        // Level-1 nodes get the same two-space indent as shownTree, so the two lists can be
        // compared line by line.
        nodes << (node.Level() == 1 ? QStringLiteral("  ") : QString()) + FromQuestText(node.Text());
    });
    return nodes;
}

QByteArray MainWindowFixture::readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file yields an empty array, which looks the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MainWindowFixture::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Comparing the count written makes a short write fail the test.
    QCOMPARE(file.write(bytes), bytes.size());
}

void MainWindowFixture::beforeForms()
{
    // An invalid temporary folder ends the run before the forms are made.
    QVERIFY(folder_.isValid());
    startFolder_ = QDir::currentPath();
    // With MadeCurrentByPrepare the folder is not made current here; a subclass's prepare does
    // that before each test.
    if (folderUse_ == Folder::CurrentForTheRun)
        QVERIFY(QDir::setCurrent(folder_.path()));
}

void MainWindowFixture::afterForms()
{
    form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(form()));
}

void MainWindowFixture::afterFormsGone()
{
    // Restores the folder saved in beforeForms, after the forms are gone.
    QDir::setCurrent(startFolder_);
}

} // namespace talewright::test
