/*
 * Chooses the editor for a parameter from its type and finds the editor interface of a widget
 * again. createParameterWidget first tries the switch in createTypedParameterWidget; a null from
 * there means either no parameter or no case for the type, and the range check that follows
 * decides between a placeholder and null. Callers must therefore be ready for a null result. Each
 * editor is given the parent, which owns it as Qt children are owned, and the parameter it edits.
 */
#include "ui/parameters/parameterwidgetfactory.h"

#include "transforms/parameter.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/charparameterwidget.h"
#include "ui/parameters/dateparameterwidget.h"
#include "ui/parameters/filtercolumnsparameterwidget.h"
#include "ui/parameters/ifparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/labelparameterwidget.h"
#include "ui/parameters/localeparameterwidget.h"
#include "ui/parameters/longtextparameterwidget.h"
#include "ui/parameters/multiplecolumnsparameterwidget.h"
#include "ui/parameters/placeholderparameterwidget.h"
#include "ui/parameters/realparameterwidget.h"
#include "ui/parameters/renamecolumnsparameterwidget.h"
#include "ui/parameters/reordercolumnsparameterwidget.h"
#include "ui/parameters/replacetermsparameterwidget.h"
#include "ui/parameters/scriptparameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/parameters/sortcolumnsparameterwidget.h"
#include "ui/parameters/splitrowsparameterwidget.h"
#include "ui/parameters/textparameterwidget.h"
#include "ui/parameters/uniqueparameterwidget.h"
#include "ui/parameters/verifyrulesparameterwidget.h"

namespace {

QWidget *createTypedParameterWidget(QWidget *parent, Parameter *parameter)
{
    if (!parameter)
        return nullptr;
    switch (parameter->type()) {
    case ParameterType::SingleColumn:
        return new SingleColumnFilteredParameterWidget(parent, parameter);
    // Types that share an editor fall through to one constructor; the editor still gets the
    // parameter and can ask for its type.
    case ParameterType::Columns:
    case ParameterType::ColumnsAll:
        return new MultipleColumnsParameterWidget(parent, parameter);
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns:
        return new SortColumnsParameterWidget(parent, parameter);
    case ParameterType::FilterColumns:
        return new FilterColumnsParameterWidget(parent, parameter);
    case ParameterType::ReorderColumns:
        return new ReorderColumnsParameterWidget(parent, parameter);
    case ParameterType::Bool:
        return new BoolParameterWidget(parent, parameter);
    case ParameterType::Selection:
        return new SelectionParameterWidget(parent, parameter);
    case ParameterType::Text:
        return new TextParameterWidget(parent, parameter);
    case ParameterType::Int:
        return new IntParameterWidget(parent, parameter);
    case ParameterType::Char:
        return new CharParameterWidget(parent, parameter);
    case ParameterType::Script:
        return new ScriptParameterWidget(parent, parameter);
    case ParameterType::RenameColumns:
        return new RenameColumnsParameterWidget(parent, parameter);
    case ParameterType::UniqueColumns:
        return new UniqueParameterWidget(parent, parameter);
    case ParameterType::ReplaceTerms:
        return new ReplaceTermsParameterWidget(parent, parameter);
    case ParameterType::Real:
        return new RealParameterWidget(parent, parameter);
    case ParameterType::LongText:
        return new LongTextParameterWidget(parent, parameter);
    case ParameterType::Label:
        return new LabelParameterWidget(parent, parameter);
    case ParameterType::Date:
        return new DateParameterWidget(parent, parameter);
    case ParameterType::Locale:
        return new LocaleParameterWidget(parent, parameter);
    case ParameterType::SplitRows:
        return new SplitRowsParameterWidget(parent, parameter);
    case ParameterType::IfConditions:
        return new IfParameterWidget(parent, parameter);
    case ParameterType::VerifyRules:
        return new VerifyRulesParameterWidget(parent, parameter);
    // Null here is not yet the final answer: the caller may still make a placeholder for the type.
    default:
        return nullptr;
    }
}

} // namespace

QWidget *createParameterWidget(QWidget *parent, Parameter *parameter)
{
    if (QWidget *editor = createTypedParameterWidget(parent, parameter))
        return editor;
    // Reached only without a typed editor. Types numbered from 0 to Locale get the placeholder, so
    // their label still shows. A type numbered above Locale gets a widget only if it has a case in
    // the switch; without one the result is null.
    if (!parameter || int(parameter->type()) < 0 || int(parameter->type()) > int(ParameterType::Locale))
        return nullptr;
    return new PlaceholderParameterWidget(parent, parameter);
}

ParameterWidget *parameterWidgetOf(QWidget *widget)
{
    // QWidget and ParameterWidget are unrelated bases that meet only in the editor class, so the
    // cast goes sideways and needs the run-time type; a static_cast would not compile. A null
    // widget, or one without the interface, gives null.
    return dynamic_cast<ParameterWidget *>(widget);
}
