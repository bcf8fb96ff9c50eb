#pragma once

#include <QObject>
#include <QString>

// A transform reshapes the datasets of its upstream items into one result. The program keeps one
// prototype of each transform class and makes every working transform by cloning it.
class Transform : public QObject
{
    Q_OBJECT

public:
    ~Transform() override = default;

    // The name shown to the user ("Split Col").
    virtual QString displayName() const = 0;
    // The name documents store ("Split"); unique among the transform classes.
    virtual QString identifier() const = 0;
    // A new transform of the same class in the same state, owned by the caller.
    virtual Transform *clone() const = 0;

protected:
    Transform() = default;
};
