// The list model of the screens: its role table, and how a new list reaches the views (the rows a
// change touches, a reset only for a reload or a wholly new order, every row again for a new
// interface language).

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "utils/RowListModel.h"

#include <QtTest/QtTest>

namespace {
// Checks RowListModel by giving it short lists and comparing the signals it sends with those
// expected. A text such as "a b5" becomes a list of items, ItemModel shows them through two roles,
// and signalsOf records what one change emits as words that a data row can state. The tests share
// the application-wide AppMessages, whose language feeds the label role, so the language has to be
// put back after each of them.
struct Item
{
    QString name;
    int count = 0;

    // Tells which row is which, while operator== also compares the count. So b turning into b5
    // keeps its key and is a change, but b turning into x is a removal and an insertion.
    QString key() const { return name; }
    friend bool operator==(const Item &, const Item &) = default;
};

// "a3 b c1": items a (count 3), b (0), c (1).
QList<Item> items(const QString &text)
{
    QList<Item> out;
    // The name is one letter and the rest is the count; a missing number makes toInt give 0.
    // Skipping empty parts makes "" an empty list rather than one nameless item.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append({word.left(1), word.mid(1).toInt()});
    return out;
}

class ItemModel : public RowListModel<Item>
{
public:
    // The order of the entries sets the role numbers: label, the second, is Qt::UserRole + 2. Its
    // text is looked up at each read, so it follows the language though the item stays the same.
    ItemModel()
        : RowListModel({{"name", &Item::name},
                        {"label", [](const Item &item) { return AppMessages::instance().text(QStringLiteral("nav_today")) + QString::number(item.count); }}})
    {
    }
};

// The signals a model sent, one word each: "insert 1-2", "remove 0-0", "change 1-1", "reset".
QStringList signalsOf(ItemModel &model, const std::function<void()> &change)
{
    QStringList out;
    const auto span = [](const QString &what, int first, int last) {
        return what + QLatin1Char(' ') + QString::number(first) + QLatin1Char('-') + QString::number(last);
    };
    // Context of the connections: they end when it is destroyed on return. It is declared after
    // out and span, which the lambdas capture by reference, so it goes before them.
    QObject scope;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &scope,
                     [&](const QModelIndex &, int first, int last) { out << span("insert", first, last); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &scope,
                     [&](const QModelIndex &, int first, int last) { out << span("remove", first, last); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &scope,
                     [&](const QModelIndex &from, const QModelIndex &to) { out << span("change", from.row(), to.row()); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &scope, [&] { out << QStringLiteral("reset"); });
    change();
    return out;
}
} // namespace

class TestRowListModel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, also after a failed one, so "am"
    // cannot leak into tests that expect "Daily".
    void cleanup() { AppMessages::instance().setLanguage(QStringLiteral("en")); }

    void rolesComeFromTheTable()
    {
        ItemModel model;
        testsupport::ModelTester tester(&model);
        model.setRows(items("a3 b"));
        QCOMPARE(model.roleNames().values().size(), 2);
        QCOMPARE(model.role("label"), Qt::UserRole + 2);
        QCOMPARE(model.role("missing"), -1);
        QCOMPARE(testsupport::column(&model, "name"), QStringList({"a", "b"}));
        QCOMPARE(testsupport::column(&model, "label"), QStringList({"Daily3", "Daily0"}));
        QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
        QCOMPARE(model.count(), 2);
    }

    void aNewListChangesTheRowsItTouches_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same") << "a b c" << "a b c" << QStringList{};
        QTest::newRow("one value") << "a b c" << "a b5 c" << QStringList{"change 1-1"};
        QTest::newRow("two values") << "a b c" << "a1 b c1" << QStringList{"change 0-0", "change 2-2"};
        QTest::newRow("appended") << "a b" << "a b c d" << QStringList{"insert 2-3"};
        QTest::newRow("inserted in the middle") << "a b c" << "a x b c" << QStringList{"insert 1-1"};
        QTest::newRow("removed at the front") << "a b c" << "b c" << QStringList{"remove 0-0"};
        // Each row number counts in the list as it stands at that signal: once b at 1 is gone, d
        // has moved from 3 to 2.
        QTest::newRow("removed and changed") << "a b c d" << "a c d7" << QStringList{"remove 1-1", "change 2-2"};
        QTest::newRow("one replaced") << "a b c d" << "a x c d" << QStringList{"remove 1-1", "insert 1-1"};
        QTest::newRow("from nothing") << "" << "a b" << QStringList{"insert 0-1"};
        QTest::newRow("to nothing") << "a b" << "" << QStringList{"remove 0-1"};
        QTest::newRow("a new order") << "a b c d" << "d c b a" << QStringList{"reset"};
    }
    void aNewListChangesTheRowsItTouches()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        ItemModel model;
        testsupport::ModelTester tester(&model);
        model.setRows(items(before));
        // The first list is set before recording starts, so its own signals are not among those
        // compared.
        QCOMPARE(signalsOf(model, [&] { model.setRows(items(after)); }), expected);
        QCOMPARE(model.rows(), items(after));
    }

    void aReloadResets()
    {
        ItemModel model;
        testsupport::ModelTester tester(&model);
        model.setRows(items("a b"));
        QCOMPARE(signalsOf(model, [&] { model.resetRows(items("a b c")); }), QStringList{"reset"});
        QCOMPARE(model.count(), 3);
    }

    void aNewInterfaceLanguageReadsEveryRowAgain()
    {
        ItemModel model;
        testsupport::ModelTester tester(&model);
        model.setRows(items("a b2"));
        // No rows are set here: the model itself must answer the language change, and before
        // setLanguage returns, as recording ends then.
        QCOMPARE(signalsOf(model, [] { AppMessages::instance().setLanguage(QStringLiteral("am")); }),
                 QStringList{"change 0-1"});
        QCOMPARE(testsupport::column(&model, "label"), QStringList({"ዛሬ0", "ዛሬ2"}));
    }

    void aListOfTextsIsKeyedByItsTexts()
    {
        RowListModel<QString> model({{"text", [](const QString &text) { return text; }}});
        testsupport::ModelTester tester(&model);
        model.setRows({"one", "two"});
        // Made after the first list is set, so it counts only the second; argument 1 of
        // rowsInserted is the first new row.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.setRows({"zero", "one", "two"});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(testsupport::column(&model, "text"), QStringList({"zero", "one", "two"}));
    }
};

VELTRANE_TEST_MAIN(TestRowListModel)
#include "tst_rowlistmodel.moc"
