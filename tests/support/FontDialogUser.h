#pragma once
// Acts as the user on the font dialog that comes up next: Alt+R takes the focus to the font's colour, the keys typed
// there pick a colour by the start of its name, and the last key (Enter: OK, Escape: cancel) ends the dialog.

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// What the dialog showed when the user was done with it.
struct FontDialogSeen {
    bool shown = false;
    QStringList colorNames; // the colour list's entries
    QString colorName;      // the entry chosen
    QColor sampleColor;     // the colour of the sample text
};

inline void OnNextFontDialog(FontDialogSeen& seen, const QString& typed, Qt::Key end = Qt::Key_Return) {
    QTimer::singleShot(0, [&seen, typed, end] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen.shown = true;
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        if (!typed.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
            QTest::keyClicks(QApplication::focusWidget(), typed);
        }
        if (const auto* colors = dialog->findChild<QComboBox*>(QStringLiteral("FontColor"))) {
            for (int i = 0; i < colors->count(); ++i)
                seen.colorNames << colors->itemText(i);
            seen.colorName = colors->currentText();
        }
        for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
            if (const auto* sample = group->findChild<QLineEdit*>())
                seen.sampleColor = sample->palette().color(QPalette::Text);
        QTest::keyClick(QApplication::focusWidget(), end);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the font dialog is still up";
            dialog->reject();
        }
    });
}
