#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class Parameter;
class QKeySequence;

// What the transform pane needs of every parameter editor. Each editor derives first from a Qt
// widget and then from this class, and declares the three signals as Qt signals; the pane finds
// this interface with a dynamic cast of the widget.
class ParameterWidget
{
public:
    explicit ParameterWidget(Parameter *parameter);
    virtual ~ParameterWidget();

    ParameterWidget(const ParameterWidget &) = delete;
    ParameterWidget &operator=(const ParameterWidget &) = delete;

    // Loads the controls from the parameter with every signal blocked.
    virtual void updateFromParameter() = 0;
    // True while a popup list or a typing mode is open, so that processing waits.
    virtual bool isUserBusy() const = 0;
    virtual void updateIcons() = 0;
    virtual void parameterValueChanged(bool startTimer) = 0;
    virtual void processNow() { }
    virtual void userInteraction() = 0;
    // The value in the form the parameter stores.
    virtual QVariant value() const = 0;

    // Empty for a null parameter.
    QString parameterName() const;
    QString parameterToolTip() const;
    // The option as the editor shows it: while it has no columns to name its choices by, a copy
    // that knows them by number, so that "Column 8" shows where the option still holds it.
    Parameter *parameter() const;
    // The option itself, which storeValue changes.
    Parameter *storedParameter() const { return m_parameter; }

    // One undo step, hinted by the parameter's label, that stores value() in the parameter.
    void storeValue();

private:
    Parameter *m_parameter = nullptr;
    // Kept for the editor's life: editors may hold on to the pointer.
    mutable std::unique_ptr<Parameter> m_shown;
};

// "'label' change", or empty for an empty label.
QString parameterChangeHint(const QString &label);
// The native text of a key, as tool tips name it: "Ins", "Del".
QString keyTipText(const QKeySequence &key);
