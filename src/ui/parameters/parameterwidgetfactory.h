#pragma once

class Parameter;
class ParameterWidget;
class QWidget;

// The editor of a parameter by its type, as a child of parent; null for a type without an editor
// here. The widget is the returned editor itself (each editor is a widget first).
QWidget *createParameterWidget(QWidget *parent, Parameter *parameter);
// The editor interface of a widget made by createParameterWidget, else null.
ParameterWidget *parameterWidgetOf(QWidget *widget);
