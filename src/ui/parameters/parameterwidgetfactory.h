#pragma once

class Parameter;
class ParameterWidget;
class QWidget;

// The editor of a parameter by its type, as a child of parent: a label that stores nothing for a
// known type whose editor is not built here, null for a type outside the known ones. The widget
// is the returned editor itself (each editor is a widget first).
QWidget *createParameterWidget(QWidget *parent, Parameter *parameter);
// The editor interface of a widget made by createParameterWidget, else null.
ParameterWidget *parameterWidgetOf(QWidget *widget);
