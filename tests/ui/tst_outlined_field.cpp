// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/outlined_field.hpp"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using vostrel::OutlinedField;

namespace {

// A field and a neighbour to move the focus to, in a shown, active window.
struct Window {
  // Member initialisers run first, so both widgets already exist here. With animation off the
  // label jumps to its end position, which lets most tests compare exact values without waiting.
  Window() {
    field->setAnimated(false);
    field->move(10, 10);
    other->move(10, 70);
    host.resize(200, 120);
    host.show();
    host.activateWindow();
  }

  // Declared before the two widgets because it is their parent: it must be built first, and its
  // destructor deletes them.
  QWidget host;
  OutlinedField *field = new OutlinedField(QStringLiteral("Enter Port"), &host);
  QLineEdit *other = new QLineEdit(&host);
};

} // namespace

// Each test builds its own window and waits for it to become active before relying on keyboard
// focus, since an inactive window gives its widgets none.
class TestOutlinedField : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldFloatTheLabelWhenTheFieldHasTextOrFocus_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<qreal>("position");

    // Text and focus are crossed in four rows; the label rests at 0.0 when both are missing, and
    // either one alone lifts it to 1.0.
    QTest::newRow("empty and idle: label rests inside") << QString() << false << 0.0;
    QTest::newRow("empty and focused: label floats") << QString() << true << 1.0;
    QTest::newRow("text and idle: label floats") << QStringLiteral("30303") << false << 1.0;
    QTest::newRow("text and focused: label floats") << QStringLiteral("30303") << true << 1.0;
  }

  void shouldFloatTheLabelWhenTheFieldHasTextOrFocus() {
    QFETCH(QString, text);
    QFETCH(bool, focused);
    QFETCH(qreal, position);

    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.host));
    window.field->setText(text);
    (focused ? static_cast<QWidget *>(window.field) : window.other)->setFocus();
    // Focus can change a little after the request, so this polls. In the idle rows the neighbour
    // takes the focus, which keeps the field from holding it by default.
    QTRY_COMPARE(window.field->hasFieldFocus(), focused);

    QCOMPARE(window.field->property("labelPosition").toReal(), position);
    QCOMPARE(window.field->property("labelFloating").toBool(), position == 1.0);
  }

  void shouldBringTheLabelBackWhenTheTextIsErasedAndFocusLeaves() {
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.host));
    window.field->setFocus();
    QTest::keyClicks(window.field->lineEdit(), QStringLiteral("7"));
    QCOMPARE(window.field->labelPosition(), 1.0);

    QTest::keyClick(window.field->lineEdit(), Qt::Key_Backspace);
    // Erasing the last character is not enough to lower the label, because the field still has
    // focus; it drops once the neighbour takes that too.
    QCOMPARE(window.field->labelPosition(), 1.0);
    window.other->setFocus();
    QTRY_COMPARE(window.field->labelPosition(), 0.0);
  }

  void shouldAnimateTheLabelWhenAnimationsAreOn() {
    Window window;
    window.field->setAnimated(true);
    QVERIFY(QTest::qWaitForWindowActive(&window.host));
    window.field->setFocus();

    // The floating flag flips at once while the position still travels. Both checks must come
    // before the event loop runs again, or the animation could move on.
    QVERIFY(window.field->isLabelFloating());
    QVERIFY(window.field->labelPosition() < 1.0);
    QTRY_COMPARE(window.field->labelPosition(), 1.0);
  }

  void shouldAcceptAnyTextWithoutFilterOrLimit() {
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.host));
    window.field->setFocus();
    // Mixes letters, signs and a space with a long run of digits: 9 + 300 = 309 characters, so 309
    // edits are expected, the last carrying the whole text.
    const QString typed = QStringLiteral("0x-12 ab!") + QString(300, u'9');
    QSignalSpy edits(window.field, &OutlinedField::textEdited);

    QTest::keyClicks(window.field->lineEdit(), typed);

    QCOMPARE(window.field->text(), typed);
    QCOMPARE(edits.count(), typed.size());
    QCOMPARE(edits.last().at(0).toString(), typed);
  }

  void shouldSubmitOnEnterButNotWhenFocusLeaves() {
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.host));
    window.field->setFocus();
    QSignalSpy submitted(window.field, &OutlinedField::returnPressed);

    QTest::keyClicks(window.field->lineEdit(), QStringLiteral("30304"));
    window.other->setFocus();
    QTRY_VERIFY(!window.field->hasFieldFocus());
    QCOMPARE(submitted.count(), 0);

    window.field->setFocus();
    QTest::keyClick(window.field->lineEdit(), Qt::Key_Return);
    // Return and the keypad's Enter are separate key codes, and each submits once, hence two.
    QTest::keyClick(window.field->lineEdit(), Qt::Key_Enter);
    QCOMPARE(submitted.count(), 2);
  }
};

QTEST_MAIN(TestOutlinedField)
#include "tst_outlined_field.moc"
