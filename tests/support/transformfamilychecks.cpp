/*
 * Checks that hold for a whole family of transforms, driven by the identifier of an installed
 * prototype. A check builds fake input nodes, clones the prototype and defines its parameters on
 * them, changes values, and compares the result with a clone, a reloaded transform or the settings
 * store. The prototypes must be installed first. QVERIFY and QCOMPARE leave just the function they
 * stand in, so after a failed check the calling test function goes on with its next statement.
 */
#include "transformfamilychecks.h"

#include "fakenode.h"
#include "services/settings.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transformvalues.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The version a document written now carries.
const int DocumentVersion = 82;

using ValueTexts = QList<QPair<QString, QString>>;

// The inputs of one check, placed top to bottom, each with the three columns the changed column
// values name.
class Inputs
{
public:
    explicit Inputs(int count)
    {
        // Nodes are placed 200 apart downwards: three inputs sit at y 0, 200 and 400, so their
        // order from top to bottom matches their order in the list.
        for (int i = 0; i < count; ++i) {
            m_owned.push_back(std::make_unique<FakeNode>(QStringList {"a", "b", "c"}, 2));
            m_owned.back()->setPos(0, 200.0 * i);
            m_nodes.append(m_owned.back().get());
        }
    }
    const QList<UpstreamNode *> &nodes() const { return m_nodes; }

private:
    // Owns the nodes that m_nodes points to. They are held by pointer so that growing the vector
    // does not move them. The checks declare their Inputs before the transforms bound to them, so
    // the nodes are destroyed last.
    std::vector<std::unique_ptr<FakeNode>> m_owned;
    QList<UpstreamNode *> m_nodes;
};

// Labels are left out wherever values are changed or compared, as they have none to change.
bool holdsValue(const Parameter &parameter)
{
    return parameter.type() != ParameterType::Label;
}

void changeEveryValue(Transform &transform)
{
    for (Parameter *parameter : transform.parameters()) {
        if (holdsValue(*parameter))
            parameter->setValue(changedParameterValue(*parameter));
    }
}

// Labels are included here, so a reload has to find a parameter for every name, not just for those
// that hold a value.
ValueTexts documentTexts(const Transform &transform)
{
    ValueTexts texts;
    for (const Parameter *parameter : transform.parameters())
        texts.append({parameter->name(), parameter->toDocumentText()});
    return texts;
}

// A new transform of the class, bound to the input, that read the texts the way a loaded
// document gives them: pending until its input is up to date, then resolved.
std::unique_ptr<Transform> reloaded(const QString &identifier, const QList<UpstreamNode *> &inputs,
                                    const ValueTexts &texts)
{
    // The identifier must name an installed prototype, since the result is used without a test;
    // the callers have already built a transform of it. Remembering is off, so values start from
    // the class defaults and not from the settings store.
    std::unique_ptr<Transform> transform = definedTransform(identifier, inputs, false);
    for (const auto &text : texts) {
        // A name that the new transform does not have gives null for the whole reload, so callers
        // that passed texts and got a transform know every name was found.
        Parameter *parameter = transform->parameter(text.first);
        if (!parameter)
            return nullptr;
        parameter->setPendingDocumentText(text.second, DocumentVersion);
        parameter->applyPendingText();
    }
    return transform;
}

} // namespace

// Null when no installed prototype has the identifier. The clone gets the parameters, and the
// prototype stays without any, which checkPrototype relies on.
std::unique_ptr<Transform> definedTransform(const QString &identifier, const QList<UpstreamNode *> &inputs,
                                            bool remember)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    if (!prototype)
        return nullptr;
    std::unique_ptr<Transform> transform(prototype->clone());
    transform->defineParameters(inputs, remember);
    return transform;
}

namespace TransformFamilyChecks {

// Call it from a _data function; the test function then fetches the "identifier" column, and each
// row is named after its identifier.
void addIdentifierRows(const QStringList &identifiers)
{
    QTest::addColumn<QString>("identifier");
    for (const QString &identifier : identifiers)
        QTest::newRow(qPrintable(identifier)) << identifier;
}

void checkPrototype(const QString &identifier, int typeId, const QString &displayName,
                    TransformCategory category, bool hidesDisabled, int inputCount)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QVERIFY(prototype);
    QCOMPARE(prototype->identifier(), identifier);
    QCOMPARE(prototype->typeId(), typeId);
    QCOMPARE(prototype->displayName(), displayName);
    QCOMPARE(prototype->category(), int(category));
    QCOMPARE(prototype->hidesDisabledParameters(), hidesDisabled);
    QVERIFY(!prototype->isHidden());
    // Lookup must respect case. The identifier therefore needs at least one upper-case letter, or
    // this would find the prototype itself.
    QVERIFY(!findTransformPrototype(installedTransformPrototypes(), identifier.toLower()));

    // A prototype holds no parameters; asking it for its enabled states must not look any up.
    QVERIFY(prototype->parameters().isEmpty());
    QVERIFY(prototype->parameterEnabledStates().isEmpty());

    const Inputs inputs(inputCount);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, inputs.nodes(), false);
    const QStringList names = parameterNames(*transform);
    // A set drops repeats, so three names with one used twice would give 2 against 3 and fail.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // The enabled states may depend on the values, so they are checked with the defaults first and
    // again with every value changed. In both passes a reported name must belong to a parameter
    // and appear once.
    for (int pass = 0; pass < 2; ++pass) {
        QSet<QString> reported;
        for (const auto &state : transform->parameterEnabledStates()) {
            QVERIFY2(names.contains(state.first), qPrintable(state.first));
            QVERIFY2(!reported.contains(state.first), qPrintable(state.first));
            reported.insert(state.first);
        }
        changeEveryValue(*transform);
    }
}

// Remembering is on and every value is changed before cloning, so a clone that fell back to plain
// defaults would differ from its original.
void checkCloneCarriesEveryField(const QString &identifier, int inputCount)
{
    const Inputs inputs(inputCount);
    const std::unique_ptr<Transform> transform = definedTransform(identifier, inputs.nodes(), true);
    QVERIFY(transform);
    for (Parameter *parameter : transform->parameters()) {
        if (!holdsValue(*parameter))
            continue;
        const QVariant changed = changedParameterValue(*parameter);
        QVERIFY2(changed.isValid(), qPrintable(parameter->name()));
        parameter->setValue(changed);
    }
    // Without parameters there is nothing to make pending or compare, and first() and last() below
    // need a list that is not empty.
    if (transform->parameters().isEmpty()) {
        const std::unique_ptr<Transform> copy(transform->clone());
        QCOMPARE(copy->metaObject(), transform->metaObject());
        QVERIFY(copy->parameters().isEmpty());
        return;
    }
    // Leaves one parameter with a text not yet applied, so that cloning is also tried in that
    // state. The version 60 differs from DocumentVersion, so it cannot be mistaken for the current
    // one.
    transform->parameters().first()->setPendingText(QStringLiteral("1"), 60);

    const std::unique_ptr<Transform> copy(transform->clone());
    QCOMPARE(copy->metaObject(), transform->metaObject());
    QCOMPARE(copy->identifier(), identifier);
    QCOMPARE(copy->parameters().size(), transform->parameters().size());
    for (int i = 0; i < transform->parameters().size(); ++i) {
        const Parameter *original = transform->parameters().at(i);
        const Parameter *copied = copy->parameters().at(i);
        // The copy must have parameter objects of its own, with equal fields at the same position.
        QVERIFY(copied != original);
        QCOMPARE(parameterFields(*copied), parameterFields(*original));
    }
    QCOMPARE(copy->parameterEnabledStates(), transform->parameterEnabledStates());

    // The copy's values are its own.
    const QVariant before = transform->parameters().last()->value();
    Parameter *copiedLast = copy->parameters().last();
    copiedLast->setValue(changedParameterValue(*copiedLast));
    QCOMPARE(transform->parameters().last()->value(), before);
}

void checkRememberedValues(const QString &identifier, const QStringList &remembered, int inputCount)
{
    // A changed value stored for every parameter; only the remembered ones may take it.
    const Inputs inputs(inputCount);
    const std::unique_ptr<Transform> changed = definedTransform(identifier, inputs.nodes(), false);
    QVERIFY(changed);
    // What was written to the settings, by parameter name, for the comparisons below. The
    // transform used to work out these values is never changed itself.
    QHash<QString, QVariant> stored;
    for (const Parameter *parameter : changed->parameters()) {
        if (!holdsValue(*parameter))
            continue;
        const QVariant value = changedParameterValue(*parameter);
        stored.insert(parameter->name(), value);
        appSettings()->setCachedValue(
            QStringLiteral("defaults/transforms/%1/%2").arg(identifier, parameter->name()), value);
    }

    // Defined with remembering on, after the store was filled, so this is where the stored values
    // can be picked up.
    const std::unique_ptr<Transform> placed = definedTransform(identifier, inputs.nodes(), true);
    QStringList rememberedNames;
    for (const Parameter *parameter : placed->parameters()) {
        const QString name = parameter->name();
        if (parameter->isRemembered()) {
            rememberedNames.append(name);
            QVERIFY2(parameter->value() == stored.value(name), qPrintable(name));
        } else if (holdsValue(*parameter)) {
            // Works because a stored value differs from the default: equality here would mean that
            // the parameter took it from the store without being marked as remembered.
            QVERIFY2(parameter->value() != stored.value(name), qPrintable(name));
        }
    }
    // Lists are compared in order, so the caller has to give the remembered names in the order of
    // the parameters.
    QCOMPARE(rememberedNames, remembered);

    // Without remember nothing is taken from the store.
    const std::unique_ptr<Transform> loaded = definedTransform(identifier, inputs.nodes(), false);
    for (const Parameter *parameter : loaded->parameters()) {
        QVERIFY(!parameter->isRemembered());
        if (holdsValue(*parameter))
            QVERIFY2(parameter->value() != stored.value(parameter->name()), qPrintable(parameter->name()));
    }

    if (remembered.isEmpty())
        return;

    // What the item stores is what the next new transform starts with.
    Parameter *first = placed->parameter(remembered.first());
    const QVariant again = changedParameterValue(*first);
    first->setValue(again);
    placed->storeRememberedValue(first);
    const std::unique_ptr<Transform> next = definedTransform(identifier, inputs.nodes(), true);
    QCOMPARE(next->parameter(remembered.first())->value(), again);
}

void checkEveryValueComesBack(const QString &identifier, int inputCount)
{
    const Inputs inputs(inputCount);
    const std::unique_ptr<Transform> saved = definedTransform(identifier, inputs.nodes(), false);
    QVERIFY(saved);
    for (Parameter *parameter : saved->parameters()) {
        if (!holdsValue(*parameter))
            continue;
        const QVariant changed = changedParameterValue(*parameter);
        // Without a value that really differs from the default, a reload that read nothing would
        // pass the comparison below.
        QVERIFY2(changed.isValid() && changed != parameter->value(), qPrintable(parameter->name()));
        parameter->setValue(changed);
    }
    const ValueTexts texts = documentTexts(*saved);

    const std::unique_ptr<Transform> loaded = reloaded(identifier, inputs.nodes(), texts);
    QVERIFY(loaded);
    QCOMPARE(loaded->parameters().size(), saved->parameters().size());
    for (const Parameter *parameter : saved->parameters()) {
        // Cannot be null here, since reloaded gives up on a name it does not find and loaded was
        // checked.
        const Parameter *read = loaded->parameter(parameter->name());
        QVERIFY2(!read->isPending(), qPrintable(parameter->name()));
        QVERIFY2(read->value() == parameter->value(), qPrintable(parameter->name()));
    }
    // Writing the loaded transform again must give the same texts, so saving a document twice does
    // not alter it.
    QCOMPARE(documentTexts(*loaded), texts);
}

// Tries each choice of each selection parameter through a reload of its own. The reload receives
// the text of that one parameter, so the others keep their defaults.
void checkEveryChoiceComesBack(const QString &identifier, int inputCount)
{
    const Inputs inputs(inputCount);
    const std::unique_ptr<Transform> saved = definedTransform(identifier, inputs.nodes(), false);
    QVERIFY(saved);
    for (const Parameter *parameter : saved->parameters()) {
        if (parameter->type() != ParameterType::Selection)
            continue;
        for (const QString &choice : parameter->choices().toStringList()) {
            // Goes through saved because the loop's pointer is const; it is the same parameter, so
            // the text written below holds the new choice.
            saved->parameter(parameter->name())->setValue(choice);
            const std::unique_ptr<Transform> loaded
                = reloaded(identifier, inputs.nodes(), {{parameter->name(), parameter->toDocumentText()}});
            QCOMPARE(loaded->parameter(parameter->name())->selectionText(), choice);
        }
    }
}

void checkValueComesBack(const QString &identifier, const QString &name, const QVariant &value,
                         int inputCount)
{
    const Inputs inputs(inputCount);
    const std::unique_ptr<Transform> saved = definedTransform(identifier, inputs.nodes(), false);
    QVERIFY(saved);
    Parameter *parameter = saved->parameter(name);
    QVERIFY(parameter);
    // Start from another value, so that reading has something to replace.
    const std::unique_ptr<Transform> loaded = reloaded(identifier, inputs.nodes(), {});
    Parameter *read = loaded->parameter(name);
    // Matters most when the value under test is the default: a fresh transform would already hold
    // it, and the comparison would pass even if nothing had been read.
    read->setValue(changedParameterValue(*read));
    parameter->setValue(value);

    read->setPendingDocumentText(parameter->toDocumentText(), DocumentVersion);
    read->applyPendingText();
    QCOMPARE(read->value(), value);
}

// The entries written by checkRememberedValues stay in the store after it returns. Call this
// between tests, or a later transform defined with remembering on would start from them.
void removeRememberedValues()
{
    appSettings()->remove(QStringLiteral("defaults/transforms"));
    closeAppSettings();
}

} // namespace TransformFamilyChecks
