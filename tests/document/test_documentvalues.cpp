/*
 * Checks the functions that store values as attributes of DOM elements and read them back, from
 * plain text and integers to lists, colours, points and meta entries. Table-driven tests name a
 * form in each row, call the function for that form and compare the outcome as text, so that
 * written attributes and fallback values show up alike. The writers and readers are first tested
 * apart against fixed spellings, then together through a serialised and reparsed document. The
 * last tests cover lookups of meta children and calls on null elements.
 */
#include "document/documentvalues.h"
#include "testregistry.h"

#include <QDomDocument>
#include <QtTest>

namespace {

// U+001F separates the items of lists and points. It stands raw between items, while the same
// character inside an item is written as %1F, so a split on the raw character cannot cut an item
// in two.
const QChar us(0x1F);

// The element "e" of a parsed one-element document.
QDomElement parsedElement(const QByteArray &xml)
{
    // Static so that the tree outlives the call: serialisedRoundTrip() climbs from the returned
    // element to its parent. Each call parses into the same document, so finish with one result
    // before asking for the next.
    static QDomDocument document;
    document.setContent(xml);
    return document.documentElement().firstChildElement(QStringLiteral("e"));
}

} // namespace

// Qt Test pairs the slots by name: writers_data() fills the table, then writers() runs once for
// each row. Rename such a pair together. Q_OBJECT in a .cpp file is also why the .moc file is
// included at the end.
class TestDocumentValues : public QObject
{
    Q_OBJECT

private slots:
    // Each writer's attribute text, or "<absent>" when it leaves the attribute out.
    void writers_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text with blanks and brackets")
            << "text" << QVariant("Q3 sales (final)") << "Q3%20sales%20%28final%29";
        // The escape character has to be escaped itself, or a text such as "%41" would come back
        // as "A".
        QTest::newRow("percent sign") << "text" << QVariant("%") << "%25";
        QTest::newRow("letters outside ASCII as UTF-8 bytes")
            << "text" << QVariant(QStringLiteral("é")) << "%C3%A9";
        QTest::newRow("unreserved characters kept") << "text" << QVariant("a-b.c_d~9") << "a-b.c_d~9";
        QTest::newRow("empty text left out") << "text" << QVariant("") << "<absent>";
        QTest::newRow("negative integer") << "int" << QVariant(-5) << "-5";
        // Only empty values are left out; zero is a value like the others.
        QTest::newRow("zero is written") << "int" << QVariant(0) << "0";
        // The caret inside the first item becomes %5E, so it cannot be taken for the caret that
        // separates items in the older form. The separator is added after encoding and stays raw.
        QTest::newRow("list items encoded one by one")
            << "list" << QVariant(QStringList {"a^b", "c"}) << QStringLiteral("a%5Eb") + us + "c";
        QTest::newRow("separator inside an item")
            << "list" << QVariant(QStringList {QString(us), "x"}) << QStringLiteral("%1F") + us + "x";
        // One empty item joins to the same empty text as no items, so the two cannot be told apart
        // once written.
        QTest::newRow("one empty item left out") << "list" << QVariant(QStringList {""}) << "<absent>";
        QTest::newRow("no items left out") << "list" << QVariant(QStringList()) << "<absent>";
        // Two separators stand for three items, which keeps the empty ones at both ends.
        QTest::newRow("empty items kept between others")
            << "list" << QVariant(QStringList {"", "b", ""}) << QString(us) + "b" + us;
        // Unlike in lists and points, the separators of a colour are themselves encoded, as %1F.
        QTest::newRow("white") << "color" << QVariant(QColor(255, 255, 255)) << "255%1F255%1F255";
        QTest::newRow("invalid colour left out") << "color" << QVariant(QColor()) << "<absent>";
        QTest::newRow("point") << "point" << QVariant(QPointF(12.5, -3))
                               << QStringLiteral("12.5") + us + "-3";
        QTest::newRow("caret point") << "caret" << QVariant(QPointF(12.5, -3)) << "12.5^-3";
        // Coordinates carry six significant digits: 1234567 becomes 1.23457e+06, whose plus sign
        // is then written as %2B. The last digit is lost for good.
        QTest::newRow("large coordinate, plus sign encoded")
            << "point" << QVariant(QPointF(1234567, 0)) << QStringLiteral("1.23457e%2B06") + us + "0";
        // The product need not be exactly 718.2 in binary floating point; rounding to six digits
        // hides such an error.
        QTest::newRow("lattice coordinate keeps six digits")
            << "caret" << QVariant(QPointF(239.4 * 3, 119.7)) << "718.2^119.7";
    }

    // The final else takes any form not named above it, so a misspelled form in the table runs as
    // a caret point.
    void writers()
    {
        QFETCH(QString, form);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QDomDocument document;
        QDomElement e = document.createElement(QStringLiteral("e"));
        const QString name = QStringLiteral("a");
        if (form == QLatin1String("text"))
            writeStringAttribute(e, name, value.toString());
        else if (form == QLatin1String("int"))
            writeIntAttribute(e, name, value.toInt());
        else if (form == QLatin1String("list"))
            writeListAttribute(e, name, value.toStringList());
        else if (form == QLatin1String("color"))
            writeColorAttribute(e, name, value.value<QColor>());
        else if (form == QLatin1String("point"))
            writePointAttribute(e, name, value.toPointF());
        else
            writeCaretPointAttribute(e, name, value.toPointF());
        // attribute() returns an empty string for a missing attribute too, so hasAttribute() has
        // to decide between empty and absent.
        QCOMPARE(e.hasAttribute(name) ? e.attribute(name) : QStringLiteral("<absent>"), expected);
    }

    // With both trailing flags false, a null string still produces an attribute, and a percent
    // sign stays as it is instead of becoming %25.
    void stringAttributeWithoutSkipOrEncoding()
    {
        QDomDocument document;
        QDomElement e = document.createElement(QStringLiteral("e"));
        writeStringAttribute(e, QStringLiteral("value"), QString(), false, false);
        writeStringAttribute(e, QStringLiteral("raw"), QStringLiteral("1%41") + us + "2", false, false);
        // The comparison below would also pass for a missing attribute, so its presence is checked
        // first.
        QVERIFY(e.hasAttribute(QStringLiteral("value")));
        QCOMPARE(e.attribute(QStringLiteral("value")), QString());
        QCOMPARE(e.attribute(QStringLiteral("raw")), QStringLiteral("1%41") + us + "2");
    }

    // Readers of the attribute "a" of <e a="..."/>; "-" in the source means no attribute.
    void readers_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text decoded") << "text"
                                      << "Q3%20sales%20%28final%29"
                                      << "Q3 sales (final)";
        QTest::newRow("text absent gives default") << "text"
                                                   << "-"
                                                   << "default";
        // A percent sign without two hex digits after it is no escape and is kept as text.
        QTest::newRow("stray percent stays") << "text"
                                             << "100%"
                                             << "100%";
        QTest::newRow("int") << "int"
                             << "12"
                             << "12";
        // Decoding comes before the conversion to a number: %31%32 is "12".
        QTest::newRow("encoded int") << "int"
                                     << "%31%32"
                                     << "12";
        // 7 is the default that readers() passes in. Bad, empty and absent texts all lead to it.
        QTest::newRow("int not a number") << "int"
                                          << "x"
                                          << "7";
        QTest::newRow("int empty") << "int"
                                   << ""
                                   << "7";
        QTest::newRow("int absent") << "int"
                                    << "-"
                                    << "7";
        // The character is taken after decoding; the first raw one would be the percent sign.
        QTest::newRow("char first of decoded") << "char"
                                               << "%3Bx"
                                               << ";";
        QTest::newRow("char empty") << "char"
                                    << ""
                                    << "*";
        // Split first, then decode: the %5E turns into a caret too late to act as a separator. The
        // literal is broken after \x1F because a hex escape takes in all hex digits that follow,
        // and "c" is one.
        QTest::newRow("list split before decoding") << "list"
                                                    << "a%5Eb\x1F"
                                                       "c"
                                                    << "a^b|c";
        // Without a raw U+001F in the text, carets separate the items.
        QTest::newRow("older list on carets") << "list"
                                              << "a^b"
                                              << "a|b";
        // An encoded separator does not count when the form is chosen, so this text is still split
        // on the caret, giving "a", U+001F, "b" as one item and "c" as the other.
        QTest::newRow("encoded separator stays inside the item") << "list"
                                                                 << "a%1Fb^c"
                                                                 << "a\x1F"
                                                                    "b|c";
        QTest::newRow("empty items kept") << "list"
                                          << "\x1F"
                                             "b\x1F"
                                          << "|b|";
        QTest::newRow("empty list") << "list"
                                    << ""
                                    << "<none>";
        // The "x" is dropped rather than read as 0, so positions in the result can differ from
        // those in the text.
        QTest::newRow("int list drops other items") << "intlist"
                                                    << "3\x1Fx\x1F-2"
                                                    << "3|-2";
        QTest::newRow("colour") << "color"
                                << "1%1F2%1F3"
                                << "1,2,3";
        QTest::newRow("colour absent gives default") << "color"
                                                     << "-"
                                                     << "255,255,255";
        // A malformed colour gives an invalid QColor, not the default; only points fall back to
        // the default when the count of parts is wrong.
        QTest::newRow("colour of two parts is invalid") << "color"
                                                        << "1%1F2"
                                                        << "invalid";
        QTest::newRow("point") << "point"
                               << "1.23457e%2B06\x1F"
                                  "-3"
                               << "1234570,-3";
        QTest::newRow("caret point") << "point"
                                     << "12.5^-3"
                                     << "12.5,-3";
        QTest::newRow("point of three items") << "point"
                                              << "1^2^3"
                                              << "9,9";
        QTest::newRow("point not a number") << "point"
                                            << "1^x"
                                            << "9,9";
        QTest::newRow("point infinite") << "point"
                                        << "inf^1"
                                        << "9,9";
    }

    // Brings each result into text form so that one column can hold the expectations for all
    // readers. The defaults passed here (7, "*", white, 9,9) are the ones the table expects.
    void readers()
    {
        QFETCH(QString, form);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QDomDocument document;
        QDomElement e = document.createElement(QStringLiteral("e"));
        const QString name = QStringLiteral("a");
        if (attribute != QLatin1String("-"))
            e.setAttribute(name, attribute);
        QString actual;
        if (form == QLatin1String("text")) {
            actual = readStringAttribute(e, name, QStringLiteral("default"));
        } else if (form == QLatin1String("int")) {
            actual = QString::number(readIntAttribute(e, name, 7));
        } else if (form == QLatin1String("char")) {
            actual = readCharAttribute(e, name, QLatin1Char('*'));
        } else if (form == QLatin1String("list")) {
            const QStringList list = readListAttribute(e, name);
            // A list of one empty item would also join to an empty string, hence the separate mark
            // for no items.
            actual = list.isEmpty() ? QStringLiteral("<none>") : list.join(QLatin1Char('|'));
        } else if (form == QLatin1String("intlist")) {
            QStringList texts;
            for (const int value : readIntListAttribute(e, name))
                texts << QString::number(value);
            actual = texts.join(QLatin1Char('|'));
        } else if (form == QLatin1String("color")) {
            const QColor color = readColorAttribute(e, name, Qt::white);
            actual = color.isValid()
                ? QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue())
                : QStringLiteral("invalid");
        } else {
            const QPointF point = readPointAttribute(e, name, QPointF(9, 9));
            // Ten digits, because the usual six would print 1234570 as 1.23457e+06.
            actual = QStringLiteral("%1,%2").arg(point.x(), 0, 'g', 10).arg(point.y(), 0, 'g', 10);
        }
        QCOMPARE(actual, expected);
    }

    // The separator stands raw in what we write; a writer of strict XML would give it as a
    // character reference. Every spelling reads as the same list.
    void separatorSpellings_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("raw") << QByteArray("<!DOCTYPE Morvane>\n<root><e a=\"x%5Ey\x1Fz\"/></root>");
        QTest::newRow("decimal reference")
            << QByteArray("<!DOCTYPE Morvane>\n<root><e a=\"x%5Ey&#31;z\"/></root>");
        QTest::newRow("hex reference")
            << QByteArray("<!DOCTYPE Morvane>\n<root><e a=\"x%5Ey&#x1F;z\"/></root>");
    }

    void separatorSpellings()
    {
        QFETCH(QByteArray, xml);
        // The %5E in each row must still come out as a caret inside the first item, which shows
        // that the parsed separator was found and the caret form not used.
        QCOMPARE(readListAttribute(parsedElement(xml), QStringLiteral("a")), QStringList({"x^y", "z"}));
    }

    // What the writers put into a serialised document comes back through the parser unchanged.
    void serialisedRoundTrip()
    {
        // Each item is a hazard of its own: the older separator, the current one, an empty item,
        // text that looks like an escape, and characters special to XML. An XML parser turns raw
        // tabs and line breaks in attributes into blanks, so these survive only if written as
        // escapes or references.
        const QStringList list {"a^b", QString(us), "", "%41", "é <&\"> \t\n"};
        const QPointF point(-0.5, 1234567);
        QDomDocument document(QStringLiteral("Morvane"));
        QDomElement root = document.createElement(QStringLiteral("root"));
        document.appendChild(root);
        QDomElement e = document.createElement(QStringLiteral("e"));
        root.appendChild(e);
        writeListAttribute(e, QStringLiteral("list"), list);
        writeStringAttribute(e, QStringLiteral("text"), list.join(QString()));
        writePointAttribute(e, QStringLiteral("point"), point);
        writeColorAttribute(e, QStringLiteral("color"), QColor(1, 2, 3));
        writeMetaString(document, root, QStringLiteral("notes"), QStringLiteral("line 1\nline 2"));
        writeMetaString(document, root, QStringLiteral("empty"), QString());

        const QDomElement read = parsedElement(document.toString(4).toUtf8());
        QCOMPARE(readListAttribute(read, QStringLiteral("list")), list);
        QCOMPARE(readStringAttribute(read, QStringLiteral("text")), list.join(QString()));
        // The expected y is the rounded 1234570, not the 1234567 that was written.
        QCOMPARE(readPointAttribute(read, QStringLiteral("point"), QPointF()), QPointF(-0.5, 1.23457e6));
        QCOMPARE(readColorAttribute(read, QStringLiteral("color"), QColor()), QColor(1, 2, 3));
        const QDomElement readRoot = read.parentNode().toElement();
        QCOMPARE(readMetaString(readRoot, QStringLiteral("notes"), QString()),
                 QStringLiteral("line 1\nline 2"));
        QVERIFY(!childElement(readRoot, QStringLiteral("empty")).hasAttribute(QStringLiteral("value")));
        // An empty meta string leaves no value behind, so the reader returns the caller's default
        // and not the empty text.
        QCOMPARE(readMetaString(readRoot, QStringLiteral("empty"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void meta_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << "<auto_run_on value=\"0\"/>" << 1 << 0;
        // Differs from readIntAttribute(), which gives the default for such text; here the default
        // applies only when the element or its value is absent.
        QTest::newRow("not a number reads as 0") << "<auto_run_on value=\"yes\"/>" << 1 << 0;
        QTest::newRow("element absent gives default") << "" << 1 << 1;
        QTest::newRow("value absent gives default") << "<auto_run_on/>" << 1 << 1;
        // The 5 sits one level too deep and the 4 comes second, so 3 is read.
        QTest::newRow("first direct child only")
            << "<x><auto_run_on value=\"5\"/></x><auto_run_on value=\"3\"/><auto_run_on value=\"4\"/>" << 1
            << 3;
    }

    void meta()
    {
        QFETCH(QString, meta);
        QFETCH(int, defaultValue);
        QFETCH(int, expected);
        QDomDocument document;
        QVERIFY(document.setContent(QStringLiteral("<meta>%1</meta>").arg(meta)));
        QCOMPARE(readMetaInt(document.documentElement(), QStringLiteral("auto_run_on"), defaultValue),
                 expected);
    }

    // A failed lookup can be passed straight on: childElement() on a null element gives a null
    // element, and the readers then return their defaults, so callers need no check in between.
    void nullElementsReadAsAbsent()
    {
        const QDomElement none = childElement(QDomElement(), QStringLiteral("meta"));
        QVERIFY(none.isNull());
        QCOMPARE(readIntAttribute(none, QStringLiteral("id"), -1), -1);
        QCOMPARE(readMetaString(none, QStringLiteral("locale"), QString()), QString());
        QVERIFY(!hasAttributeText(none, QStringLiteral("pos_v12")));
    }
};

MORVANE_TEST(TestDocumentValues)
#include "test_documentvalues.moc"
