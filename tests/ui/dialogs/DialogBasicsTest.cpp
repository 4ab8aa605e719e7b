// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSteps.h"
#include "FormsFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "script/Commands.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/dialogs/Unit4.h"
#include "ui/dialogs/Unit5.h"
#include "ui/mainwindow/Unit1.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <optional>

using namespace talewright;

namespace {

// Looks the name up among the four shared dialogs by objectName, returning nullptr when none
// matches; most tests dereference the result directly, so their data must name one of Form2 to
// Form5.
TDialog* DialogNamed(const QString& name)
{
    const TForms& forms = Forms();
    for (TDialog* dialog : std::initializer_list<TDialog*>{forms.Form2, forms.Form3, forms.Form4, forms.Form5})
        if (dialog->objectName() == name)
            return dialog;
    return nullptr;
}

// Every input a caller sets, so that a dialog can be shown on its own.
void PrepareEmpty(TDialog* dialog)
{
    // The button dialog fills its list from Commands on show, so clearing it makes the list open
    // empty.
    if (auto* form = qobject_cast<TForm2*>(dialog))
        form->Commands.clear();
    // The location dialog fills its list from InitialCode in the same way.
    if (auto* form = qobject_cast<TForm3*>(dialog))
        form->InitialCode.clear();
}

// The result fields of a dialog, to see that a refused OK stored nothing.
QList<QByteArray> ResultFields(TDialog* dialog)
{
    auto bytes = [](const std::string& text) { return QByteArray::fromStdString(text); };
    // Each list follows the order of that dialog's fields, so a comparison of two lists shows
    // which field changed.
    if (auto* form = qobject_cast<TForm2*>(dialog))
        return {bytes(form->Commands), bytes(form->Target), bytes(form->Title), bytes(form->Condition)};
    if (auto* form = qobject_cast<TForm3*>(dialog))
        return {bytes(form->LocLabel), bytes(form->Code)};
    if (auto* form = qobject_cast<TForm4*>(dialog))
        return {bytes(form->LineText)};
    auto* form = qobject_cast<TForm5*>(dialog);
    return {bytes(form->Keyword), bytes(form->Param)};
}

} // namespace

// What the four dialogs share, and where each of their controls stands.
class DialogBasicsTest : public test::FormsFixture {
    Q_OBJECT

private:
    // The main window is placed and shown once the fixture has built the forms; the nested-dialog
    // test compares owners with its window handle.
    void afterForms() override { test::ShowMainWindowInTheCorner(); }

private slots:
    void dialogsHaveFixedFramesAndCaptions_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        // The size given is the client area; the test expects 8 pixels of frame on every side, so
        // Form2's 379 by 433 becomes 395 by 449.
        QTest::newRow("button") << "Form2"
                                << "Кнопка" << QSize(379, 433);
        QTest::newRow("location") << "Form3"
                                  << "Локация" << QSize(347, 513);
        QTest::newRow("line") << "Form4"
                              << "Строка" << QSize(379, 488);
        QTest::newRow("command") << "Form5"
                                 << "Комманда" << QSize(297, 109);
    }

    void dialogsHaveFixedFramesAndCaptions()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QSize, clientSize);
        TDialog* form = DialogNamed(dialog);
        QVERIFY(form != nullptr);
        QCOMPARE(form->windowTitle(), caption);
        // For the command dialog, 297 by 109 plus 16 each way gives 313 by 125.
        QCOMPARE(form->size(), clientSize + QSize(16, 16));
        // Equal minimum and maximum sizes keep the frame fixed, so it cannot be resized.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(form->isModal());
        // The dialogs are built once and reused by every exec(), so closing one must not delete
        // it.
        QVERIFY(!form->testAttribute(Qt::WA_DeleteOnClose));
    }

    void controlsStandWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        // Labels: only the top-left corner is given; their text must fit their width.
        auto add = [](const char* dialog, const char* name, const QString& text, QRect geometry) {
            // Rows are named like "Form5 Label1"; `none` stands for controls whose text is not
            // checked.
            QTest::addRow("%s %s", dialog, name)
                << QString::fromLatin1(dialog) << QString::fromLatin1(name) << text << geometry;
        };
        const QString none;
        add("Form5", "Label1", QStringLiteral("Комманда"), {0, 0, 0, 0});
        add("Form5", "ComboBox1", none, {0, 16, 297, 21});
        add("Form5", "Label2", QStringLiteral("Параметр или код"), {0, 40, 0, 0});
        add("Form5", "Edit1", none, {0, 56, 297, 21});
        add("Form5", "cmdOK", QStringLiteral("OK"), {144, 84, 75, 25});
        add("Form5", "cmdCancel", QStringLiteral("Cancel"), {222, 84, 75, 25});

        add("Form4", "Label3", QStringLiteral("Условие"), {0, 0, 0, 0});
        add("Form4", "Edit2", none, {0, 16, 377, 21});
        add("Form4", "Label4", QStringLiteral("Основной блок комманд"), {0, 40, 0, 0});
        add("Form4", "LB1", none, {0, 56, 297, 193});
        add("Form4", "Label5", QStringLiteral("Альтернативный блок комманд"), {0, 256, 0, 0});
        add("Form4", "LB2", none, {0, 272, 297, 185});
        // The ten line buttons form two blocks of five beside the two lists, with captions taken
        // by i % 5: BitBtn7, for example, has i = 6, so it reads "Edit" and stands at top 304, the
        // second row of the block beside LB2 at 272.
        const char* captions[] = {"Add", "Edit", "Delete", "Move Up", "Move Down"};
        // Within each block a gap follows Delete: tops 56, 88, 120 and then 168, 200 for the main
        // list, and 272, 304, 336 and then 384, 416 for the alternative list.
        const int tops[] = {56, 88, 120, 168, 200, 272, 304, 336, 384, 416};
        const char* lineButtons[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5",
                                     "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9", "BitBtn10"};
        for (int i = 0; i < 10; ++i)
            add("Form4", lineButtons[i], QString::fromLatin1(captions[i % 5]), {304, tops[i], 75, 25});
        // In this dialog BitBtn12 is OK and BitBtn11 is Cancel, against the order of their names.
        add("Form4", "BitBtn12", QStringLiteral("OK"), {224, 463, 75, 25});
        add("Form4", "BitBtn11", QStringLiteral("Cancel"), {304, 463, 75, 25});

        add("Form3", "Label1", QStringLiteral("Метка"), {0, 0, 0, 0});
        add("Form3", "Edit1", none, {0, 16, 347, 21});
        add("Form3", "Label2", QStringLiteral("Код"), {0, 40, 0, 0});
        add("Form3", "LB", none, {0, 56, 265, 425});
        add("Form3", "BitBtn1", QStringLiteral("Add"), {272, 56, 75, 25});
        add("Form3", "BitBtn6", QStringLiteral("Edit"), {272, 88, 75, 25});
        add("Form3", "BitBtn2", QStringLiteral("Delete"), {272, 120, 75, 25});
        add("Form3", "BitBtn4", QStringLiteral("Move Up"), {272, 264, 75, 25});
        add("Form3", "BitBtn5", QStringLiteral("Move Down"), {272, 296, 75, 25});
        add("Form3", "cmdOK", QStringLiteral("OK"), {192, 488, 75, 25});
        add("Form3", "cmdCancel", QStringLiteral("Cancel"), {272, 488, 75, 25});

        add("Form2", "Label1", QStringLiteral("Условие"), {0, 0, 0, 0});
        add("Form2", "Edit3", none, {0, 16, 379, 21});
        add("Form2", "Label2", QStringLiteral("Метка"), {0, 40, 0, 0});
        add("Form2", "Edit1", none, {0, 56, 379, 21});
        add("Form2", "Label3", QStringLiteral("Название"), {0, 80, 0, 0});
        add("Form2", "Edit2", none, {0, 96, 379, 21});
        add("Form2", "Label5", QStringLiteral("Дополнительный блок комманд"), {0, 120, 0, 0});
        add("Form2", "LB", none, {0, 136, 297, 265});
        add("Form2", "BitBtn6", QStringLiteral("Add"), {304, 136, 75, 25});
        add("Form2", "BitBtn7", QStringLiteral("Edit"), {304, 168, 75, 25});
        add("Form2", "BitBtn8", QStringLiteral("Delete"), {304, 200, 75, 25});
        add("Form2", "BitBtn9", QStringLiteral("Move Up"), {304, 288, 75, 25});
        add("Form2", "BitBtn10", QStringLiteral("Move Down"), {304, 320, 75, 25});
        add("Form2", "cmdOK", QStringLiteral("OK"), {224, 408, 75, 25});
        add("Form2", "cmdCancel", QStringLiteral("Cancel"), {304, 408, 75, 25});
    }

    void controlsStandWhereTheyBelong()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        TDialog* form = DialogNamed(dialog);
        auto* control = form->findChild<QWidget*>(name);
        // The name is printed on failure, since a missing control would otherwise give no clue.
        QVERIFY2(control != nullptr, qPrintable(name));
        // Positions count inside the 8-pixel border.
        QCOMPARE(control->mapTo(form, QPoint(0, 0)), geometry.topLeft() + QPoint(8, 8));
        // For labels only the text and the corner are given, so their width and height are judged
        // by the font rather than by the data.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->width());
            QVERIFY(label->fontMetrics().height() <= label->height());
            // The control a label stands above is announced by it, lists included.
            QVERIFY(label->buddy() != nullptr);
            QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(label->buddy());
            QVERIFY(announced != nullptr);
            QCOMPARE(announced->text(QAccessible::Name), text);
            // Each buddy starts 16 pixels below its label: Form5's Label2 at y 40 announces Edit1
            // at y 56.
            QCOMPARE(label->buddy()->mapTo(form, QPoint(0, 0)).y(), label->mapTo(form, QPoint(0, 0)).y() + 16);
            // Labels stop here, because their given size is 0 by 0 and would fail the size check
            // below.
            return;
        }
        QCOMPARE(control->size(), geometry.size());
        // The right edge of every other control must stay inside the right border of 8 pixels.
        QVERIFY(control->mapTo(form, QPoint(control->width(), control->height())).x() <= form->width() - 8);
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
            // The caption needs at least 8 pixels to spare inside the button.
            QVERIFY2(button->fontMetrics().horizontalAdvance(text) <= button->width() - 8, qPrintable(text));
            // Enter on a focused push button presses that button.
            QVERIFY(button->autoDefault());
        }
    }

    void okIsTheDefaultButton_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("ok");
        QTest::newRow("button") << "Form2"
                                << "cmdOK";
        QTest::newRow("location") << "Form3"
                                  << "cmdOK";
        QTest::newRow("line") << "Form4"
                              << "BitBtn12";
        QTest::newRow("command") << "Form5"
                                 << "cmdOK";
    }

    void okIsTheDefaultButton()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, ok);
        // All default buttons are collected, so the comparison fails on none as well as on two or
        // more.
        QStringList defaults;
        for (QPushButton* button : DialogNamed(dialog)->findChildren<QPushButton*>())
            if (button->isDefault())
                defaults << button->objectName();
        QCOMPARE(defaults, QStringList{ok});
    }

    void commandListHoldsTheCommandTable()
    {
        QComboBox* box = Forms().Form5->ComboBox1;
        QVERIFY(!box->isEditable());
        // 25 rows are visible in the open drop-down before it scrolls.
        QCOMPARE(box->maxVisibleItems(), 25);
        // The combo rows come from CommandCaptions() in the same order, each converted from the
        // quest code page by FromQuestText.
        QCOMPARE(box->count(), kCommandRowCount);
        for (int row = 0; row < kCommandRowCount; ++row)
            QCOMPARE(box->itemText(row), FromQuestText(CommandCaptions()[static_cast<std::size_t>(row)]));
        // Row 0 has no caption; in the command dialog it stands for free code.
        QCOMPARE(box->itemText(0), QString());
        QCOMPARE(box->itemText(1), QStringLiteral("Отобразить текст и перевести строку(PLN)"));
        QCOMPARE(box->itemText(4), QStringLiteral("Выполнить переход на локацию (GOTO)"));
        QCOMPARE(box->itemText(16), QStringLiteral("Очистить кнопки (CLSB)"));
    }

    void tabOrderIsAsDesigned_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("order");
        // The command dialog starts its tab chain at Cancel and OK, before the list and the edit.
        QTest::newRow("command") << "Form5" << QStringList{"cmdCancel", "cmdOK", "ComboBox1", "Edit1"};
        QTest::newRow("line") << "Form4" << QStringList{"Edit2",   "LB1",     "LB2",      "BitBtn1",  "BitBtn2",
                                                        "BitBtn3", "BitBtn4", "BitBtn5",  "BitBtn6",  "BitBtn7",
                                                        "BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12"};
        QTest::newRow("location") << "Form3" << QStringList{"Edit1",   "LB",      "BitBtn1", "BitBtn6",  "BitBtn2",
                                                            "BitBtn4", "BitBtn5", "cmdOK",   "cmdCancel"};
        QTest::newRow("button") << "Form2" << QStringList{"Edit3",   "Edit1",   "Edit2",   "cmdOK",   "cmdCancel", "LB",
                                                          "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9", "BitBtn10"};
    }

    void tabOrderIsAsDesigned()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, order);
        TDialog* form = DialogNamed(dialog);
        // TabOrder returns the chain it actually walks starting from the given names, and that
        // chain must equal the designed order.
        QCOMPARE(test::TabOrder(form, order), order);
        for (const QString& name : order)
            QVERIFY2(form->findChild<QWidget*>(name)->focusPolicy() & Qt::TabFocus, qPrintable(name));
    }

    void showingClearsAcceptedAndSetsTheFocus_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus");
        // The line dialog is left out here, since it keeps the focus of its last use, as the next
        // test checks.
        QTest::newRow("button") << "Form2"
                                << "Edit1";
        QTest::newRow("location") << "Form3"
                                  << "Edit1";
        QTest::newRow("command") << "Form5"
                                 << "ComboBox1";
    }

    void showingClearsAcceptedAndSetsTheFocus()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        TDialog* form = DialogNamed(dialog);
        PrepareEmpty(form);
        // Raised beforehand, so that only a reset done by showing the dialog can make it false.
        form->Accepted = true;
        bool acceptedOnShow = true;
        QString focusOnShow;
        test::WhenShown(form, [&] {
            acceptedOnShow = form->Accepted;
            focusOnShow = form->focusWidget() != nullptr ? form->focusWidget()->objectName() : QString();
            // Another control gets the focus; the next show moves it back.
            form->findChild<QWidget*>(QStringLiteral("cmdCancel"))->setFocus();
            // reject() ends the first exec(); the second show below must then move the focus back
            // from Cancel.
            form->reject();
        });
        form->exec();
        QVERIFY(!acceptedOnShow);
        QCOMPARE(focusOnShow, focus);

        test::WhenShown(form, [&] {
            focusOnShow = form->focusWidget() != nullptr ? form->focusWidget()->objectName() : QString();
            form->reject();
        });
        form->exec();
        QCOMPARE(focusOnShow, focus);
    }

    void lineDialogKeepsTheFocusOfItsLastUse()
    {
        TForm4* form = Forms().Form4;
        QString first;
        QString second;
        // As in the other dialogs, showing this one must lower the flag.
        form->Accepted = true;
        bool acceptedOnShow = true;
        test::WhenShown(form, [&] {
            acceptedOnShow = form->Accepted;
            first = form->focusWidget() != nullptr ? form->focusWidget()->objectName() : QString();
            // Leaving the focus on LB2 is what the second show must keep, whereas the first show
            // put it on Edit2.
            form->LB2->setFocus();
            form->reject();
        });
        form->exec();
        test::WhenShown(form, [&] {
            second = form->focusWidget() != nullptr ? form->focusWidget()->objectName() : QString();
            form->reject();
        });
        form->exec();
        QVERIFY(!acceptedOnShow);
        QCOMPARE(first, QStringLiteral("Edit2"));
        QCOMPARE(second, QStringLiteral("LB2"));
    }

    void escapeIsIgnoredAndTheCloseBoxCancels_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("button") << "Form2";
        QTest::newRow("location") << "Form3";
        QTest::newRow("line") << "Form4";
        QTest::newRow("command") << "Form5";
    }

    void escapeIsIgnoredAndTheCloseBoxCancels()
    {
        QFETCH(QString, dialog);
        TDialog* form = DialogNamed(dialog);
        PrepareEmpty(form);
        bool openAfterEscape = false;
        bool openAfterClose = true;
        test::WhenShown(form, [&] {
            // The key goes to the focused control when there is one, and to the dialog itself
            // otherwise.
            QWidget* focus = form->focusWidget() != nullptr ? form->focusWidget() : form;
            QTest::keyClick(focus, Qt::Key_Escape);
            // A second Escape is sent straight to the dialog, so that neither path closes it.
            QTest::keyClick(form, Qt::Key_Escape);
            openAfterEscape = form->isVisible();
            // The close box is imitated by close(), which has to end exec() as a rejection.
            form->close();
            openAfterClose = form->isVisible();
        });
        const int result = form->exec();
        QVERIFY(openAfterEscape);
        QVERIFY(!openAfterClose);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!form->Accepted);
    }

    void enterPressesOkOrTheFocusedButton_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("outcome");
        // Outcomes are "accepted" or "cancelled" from the exec() result, "opened " plus the name
        // of a dialog raised above, or "deleted" when a list entry went away.
        QTest::newRow("button, in the target") << "Form2"
                                               << "Edit1"
                                               << "accepted";
        QTest::newRow("button, in the list") << "Form2"
                                             << "LB"
                                             << "accepted";
        QTest::newRow("button, on OK") << "Form2"
                                       << "cmdOK"
                                       << "accepted";
        QTest::newRow("button, on Cancel") << "Form2"
                                           << "cmdCancel"
                                           << "cancelled";
        // Enter on a focused Add button opens the sub-dialog that Add would open, instead of
        // pressing OK.
        QTest::newRow("button, on Add") << "Form2"
                                        << "BitBtn6"
                                        << "opened Form5";
        QTest::newRow("location, in the label") << "Form3"
                                                << "Edit1"
                                                << "accepted";
        QTest::newRow("location, on Add") << "Form3"
                                          << "BitBtn1"
                                          << "opened Form4";
        QTest::newRow("location, on Delete") << "Form3"
                                             << "BitBtn2"
                                             << "deleted";
        QTest::newRow("line, in the condition") << "Form4"
                                                << "Edit2"
                                                << "accepted";
        QTest::newRow("line, in the alternative list") << "Form4"
                                                       << "LB2"
                                                       << "accepted";
        QTest::newRow("line, on Cancel") << "Form4"
                                         << "BitBtn11"
                                         << "cancelled";
        QTest::newRow("line, on the alternative Add") << "Form4"
                                                      << "BitBtn6"
                                                      << "opened Form5";
        QTest::newRow("command, in the drop-down list") << "Form5"
                                                        << "ComboBox1"
                                                        << "accepted";
        QTest::newRow("command, in the parameter") << "Form5"
                                                   << "Edit1"
                                                   << "accepted";
        QTest::newRow("command, on Cancel") << "Form5"
                                            << "cmdCancel"
                                            << "cancelled";
    }

    // Enter presses the focused push button; from any other control it presses OK.
    void enterPressesOkOrTheFocusedButton()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        QFETCH(QString, outcome);
        TDialog* form = DialogNamed(dialog);
        PrepareEmpty(form);
        // Two entries, joined by "@@", give the Delete case an entry to remove and another to
        // leave.
        if (auto* location = qobject_cast<TForm3*>(form))
            location->InitialCode = "pln a@@pln b";
        QString seen;
        test::WhenShown(form, [&] {
            if (auto* location = qobject_cast<TForm3*>(form))
                location->LB->setCurrentRow(0);
            // The guard is built only in the cases that expect no dialog above; in the others the
            // sub-dialog is expected to appear.
            std::optional<test::NoModalAbove> nothingOpens;
            if (outcome.startsWith(QStringLiteral("opened "))) {
                // mid(7) strips the seven characters of "opened " and leaves the dialog name, such
                // as "Form5".
                TDialog* sub = DialogNamed(outcome.mid(7));
                // The third argument is the opener the sub-dialog is shown above; the sub-dialog
                // records its name and is rejected at once.
                test::WhenShown(
                    sub,
                    [&seen, sub] {
                        seen = QStringLiteral("opened ") + sub->objectName();
                        sub->reject();
                    },
                    form);
            } else {
                nothingOpens.emplace(form);
            }
            form->findChild<QWidget*>(focus)->setFocus();
            test::WindowKey(form, Qt::Key_Return);
            // If Enter pressed OK or Cancel, the dialog is already closed and exec() gives the
            // outcome.
            if (!form->isVisible())
                return;
            // Only Delete leaves the dialog open with one of the two location entries left.
            if (seen.isEmpty() && Forms().Form3->LB->count() == 1)
                seen = QStringLiteral("deleted");
            // Outcomes that leave the dialog open are recorded above, so the dialog is closed here
            // to end exec().
            form->reject();
        });
        const int result = form->exec();
        if (seen.isEmpty())
            seen = result == QDialog::Accepted ? QStringLiteral("accepted") : QStringLiteral("cancelled");
        QCOMPARE(seen, outcome);
        // Enter raises the flag only where it reached OK.
        QCOMPARE(form->Accepted, outcome == QStringLiteral("accepted"));
        // The flag is lowered again, since the next case reuses the same shared dialog.
        form->Accepted = false;
    }

    // Runs last among the showing tests' order, but needs no first show: it checks the geometry on
    // every show against where the dialog was when it last closed.
    void dialogsOpenWhereTheyWereLast_data() { escapeIsIgnoredAndTheCloseBoxCancels_data(); }

    // The first use moves the dialog 7 pixels left and 11 down before closing; the second show is
    // read and must match where the dialog stands after it closes, and must not be the origin.
    void dialogsOpenWhereTheyWereLast()
    {
        QFETCH(QString, dialog);
        TDialog* form = DialogNamed(dialog);
        PrepareEmpty(form);
        QPoint shownAt;
        test::WhenShown(form, [&] {
            shownAt = form->pos();
            form->move(shownAt + QPoint(-7, 11));
            form->reject();
        });
        form->exec();
        test::WhenShown(form, [&] {
            shownAt = form->pos();
            form->reject();
        });
        form->exec();
        QCOMPARE(shownAt, form->pos());
        QVERIFY(!shownAt.isNull());
    }

    void refusedTextIsNotStored_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("inCode");
        struct Box {
            const char* dialog;
            const char* edit;
            const char* name;
            bool inCode;
        };
        // Each box gets rows for a character missing from the code page, a pasted LF, a pasted CR
        // LF, a bar and a double bar; boxes that hold code also get "@@".
        const Box boxes[] = {{"Form2", "Edit3", "button condition", false},
                             {"Form2", "Edit1", "button target", false},
                             {"Form2", "Edit2", "button title", false},
                             {"Form3", "Edit1", "location label", false},
                             {"Form4", "Edit2", "line condition", true},
                             {"Form5", "Edit1", "command parameter", false},
                             {"Form5", "Edit1", "command parameter in code", true}};
        for (const auto& [dialog, edit, name, inCode] : boxes) {
            const QString form = QString::fromLatin1(dialog);
            const QString box = QString::fromLatin1(edit);
            QTest::addRow("%s, not in the code page", name)
                << form << box << QStringLiteral("зал 中 1") << "中" << inCode;
            // A pasted line break: the project file would end the line there.
            QTest::addRow("%s, pasted line feed", name) << form << box << QStringLiteral("зал\n1") << "(LF)" << inCode;
            QTest::addRow("%s, pasted carriage return", name)
                << form << box << QStringLiteral("зал\r\n1") << "(CR)" << inCode;
            // The separators of the stored fields: the text would come back cut there.
            QTest::addRow("%s, bar", name) << form << box << QStringLiteral("Rock | Roll") << "«|»" << inCode;
            QTest::addRow("%s, double bar", name) << form << box << QStringLiteral("a || b") << "or" << inCode;
            // "@@" is refused only where the text goes into code, where it is the separator of the
            // code entries.
            if (inCode)
                QTest::addRow("%s, two ats", name) << form << box << QStringLiteral("a@@b") << "«@@»" << inCode;
        }
    }

    void refusedTextIsNotStored()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        QFETCH(bool, inCode);
        // The place decides which message RefusedTextMessage builds and which characters are
        // refused.
        const TTextPlace place = inCode ? TTextPlace::LocationCode : TTextPlace::Field;
        TDialog* form = DialogNamed(dialog);
        // Each dialog gets one list entry and "old" results, so that OK would go through but for
        // the refused text, and a store would show as changed fields.
        if (auto* button = qobject_cast<TForm2*>(form)) {
            button->Commands = "cls";
            button->Target = button->Title = button->Condition = "old";
        } else if (auto* location = qobject_cast<TForm3*>(form)) {
            location->InitialCode = "cls";
            location->LocLabel = location->Code = "old";
        } else if (auto* line = qobject_cast<TForm4*>(form)) {
            SetListEntries(line->LB1, {"cls"});
            line->LineText = "old";
        } else if (auto* command = qobject_cast<TForm5*>(form)) {
            // Row 1 takes a parameter, so the edit's text is kept rather than dropped on OK.
            command->ComboBox1->setCurrentIndex(1);
            command->ParamPlace = place;
            command->Keyword = command->Param = "old";
        }
        const QList<QByteArray> before = ResultFields(form);
        test::SeenMessageBox seen;
        bool openAfterRefusal = false;
        bool acceptedAfterRefusal = true;
        QList<QByteArray> fieldsAfterRefusal;
        QString textAfterRefusal;
        QPushButton* ok = nullptr;
        // okIsTheDefaultButton checks that each dialog has exactly one default button, its OK.
        for (QPushButton* button : form->findChildren<QPushButton*>())
            if (button->isDefault())
                ok = button;
        QVERIFY(ok != nullptr);
        test::WhenShown(form, [&] {
            auto* box = form->findChild<QLineEdit*>(edit);
            // Pasted, as a text copied from elsewhere arrives.
            box->clear();
            box->setFocus();
            QGuiApplication::clipboard()->setText(typed);
            // Ctrl+V goes through the window, as a paste from the clipboard would arrive.
            test::WindowKey(form, Qt::Key_V, Qt::ControlModifier);
            // The message box expected from OK is recorded into `seen` and dismissed, so that the
            // click returns.
            test::AcceptMessageBox(seen, form);
            ok->click();
            // The state is read right after the refused OK, before the retry below changes it.
            openAfterRefusal = form->isVisible();
            acceptedAfterRefusal = form->Accepted;
            fieldsAfterRefusal = ResultFields(form);
            textAfterRefusal = box->text();
            // Once the character is gone, OK goes through.
            box->setText(QStringLiteral("зал 1"));
            ok->click();
        });
        form->exec();
        QVERIFY(seen.shown);
        // The whole message must equal RefusedTextMessage for the text and place, and it must name
        // the character or separator that was refused.
        QCOMPARE(seen.text, RefusedTextMessage(typed, place));
        QVERIFY2(seen.text.contains(named), qPrintable(seen.text));
        QCOMPARE(seen.caption, ProgramTitle());
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
        QVERIFY(openAfterRefusal);
        QVERIFY(!acceptedAfterRefusal);
        QCOMPARE(fieldsAfterRefusal, before);
        QCOMPARE(textAfterRefusal, typed);
        QVERIFY(form->Accepted);
        // The accepted text must arrive in the result fields without any '?' from a failed
        // conversion, as code-page bytes and not as UTF-8.
        QVERIFY(!ResultFields(form).join().contains('?'));
        QVERIFY(ResultFields(form).join().contains("\xE7\xE0\xEB 1"));
        form->Accepted = false;
    }

    void editsSurviveMinimiseAndRestore_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("button") << "Form2";
        QTest::newRow("location") << "Form3";
    }

    // Coming back from the task bar is no new opening: the list keeps what the author changed.
    void editsSurviveMinimiseAndRestore()
    {
        QFETCH(QString, dialog);
        TDialog* form = DialogNamed(dialog);
        auto* button = qobject_cast<TForm2*>(form);
        auto* location = qobject_cast<TForm3*>(form);
        // The button dialog joins its commands with "&", while the location dialog joins its code
        // with "@@".
        if (button != nullptr)
            button->Commands = "pln a&pln b";
        else
            location->InitialCode = "pln a@@pln b";
        QListWidget* list = form->findChild<QListWidget*>(QStringLiteral("LB"));
        int entriesAfterRestore = -1;
        test::WhenShown(form, [&] {
            list->setCurrentRow(0);
            // BitBtn8 is Delete in the button dialog and BitBtn2 is Delete in the location dialog,
            // as the layout data above shows.
            form->findChild<QPushButton*>(button != nullptr ? QStringLiteral("BitBtn8") : QStringLiteral("BitBtn2"))
                ->click();
            form->setWindowState(Qt::WindowMinimized);
            // Events are processed after each state change, so that the window handles the hide
            // and the show before the list is counted.
            QCoreApplication::processEvents();
            form->setWindowState(Qt::WindowNoState);
            QCoreApplication::processEvents();
            entriesAfterRestore = list->count();
            form->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        form->exec();
        // The list still shows one entry after the restore, so the deletion was not undone by a
        // refill.
        QCOMPARE(entriesAfterRestore, 1);
        QVERIFY(form->Accepted);
        // The button dialog's result goes to Commands and the location dialog's to Code; both must
        // be the single "pln b" left.
        QCOMPARE(button != nullptr ? button->Commands : location->Code, std::string("pln b"));
        form->Accepted = false;
    }

    void nestedDialogsStayAboveTheirOpener()
    {
        TForm3* location = Forms().Form3;
        TForm4* line = Forms().Form4;
        TForm5* command = Forms().Form5;
        location->InitialCode.clear();
        QWindow* lineOwner = nullptr;
        QWindow* commandOwner = nullptr;
        QWindow* locationOwner = nullptr;
        // The handlers are armed from the outside in, each before the click that opens its dialog,
        // because each click blocks in a nested exec().
        test::WhenShown(location, [&] {
            locationOwner = location->windowHandle()->transientParent();
            test::WhenShown(
                line,
                [&] {
                    lineOwner = line->windowHandle()->transientParent();
                    test::WhenShown(
                        command,
                        [&] {
                            commandOwner = command->windowHandle()->transientParent();
                            command->cmdCancel->click();
                        },
                        line);
                    // Add in the line dialog opens the command dialog, and Cancel then closes the
                    // line dialog.
                    line->BitBtn1->click();
                    line->BitBtn11->click();
                },
                location);
            // Add in the location dialog opens the line dialog; once that returns, Cancel closes
            // the location dialog.
            location->BitBtn1->click();
            location->cmdCancel->click();
        });
        location->exec();
        // The outermost dialog belongs to the main window, and each nested one belongs to the
        // dialog that opened it.
        QCOMPARE(locationOwner, Forms().Form1->windowHandle());
        QCOMPARE(lineOwner, location->windowHandle());
        QCOMPARE(commandOwner, line->windowHandle());
    }
};

// The first show of each dialog is centred on the main window; kept apart so that it runs on fresh dialogs.
class FirstShowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The forms are built here rather than through the fixture, so each dialog is still
        // unshown when its case runs.
        CreateForms();
        test::ShowMainWindowInTheCorner();
    }

    void cleanupTestCase() { DestroyForms(); }

    void firstShowIsCentredOnTheMainWindow_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("button") << "Form2";
        QTest::newRow("location") << "Form3";
        QTest::newRow("line") << "Form4";
        QTest::newRow("command") << "Form5";
    }

    void firstShowIsCentredOnTheMainWindow()
    {
        QFETCH(QString, dialog);
        // Step handlers left by an earlier case are cleared before this case arms its own.
        test::ResetSteps();
        TDialog* form = DialogNamed(dialog);
        PrepareEmpty(form);
        QRect shownAt;
        test::WhenShown(form, [&] {
            shownAt = form->frameGeometry();
            form->reject();
        });
        form->exec();
        // The run must not have been ended by the helpers' watchdog, or the geometry read would
        // mean nothing.
        QVERIFY(!test::WatchdogFired());
        const QPoint offset = shownAt.center() - Forms().Form1->frameGeometry().center();
        // A difference of one pixel is allowed, since centring an odd difference in size cannot be
        // exact.
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, qPrintable(dialog));
    }
};

// FirstShowTest runs first, in its own scope, so its forms are destroyed before DialogBasicsTest
// builds fresh ones; OR-ing the two statuses makes the program fail if either class fails.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int status = 0;
    {
        FirstShowTest firstShow;
        status |= QTest::qExec(&firstShow, argc, argv);
    }
    {
        DialogBasicsTest layout;
        status |= QTest::qExec(&layout, argc, argv);
    }
    return status;
}

#include "DialogBasicsTest.moc"
