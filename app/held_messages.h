#ifndef MORVALEN_APP_HELD_MESSAGES_H
#define MORVALEN_APP_HELD_MESSAGES_H

#include <QList>
#include <QString>
#include <QtGlobal>

// Qt's messages while the application and the window are made. A start that
// fails on the way becomes one or two lines (see diagnosis.h), never an abort;
// a start that succeeds passes the held messages on.
namespace morvalen::startup {

struct HeldMessage {
    QtMsgType type;
    QString text;
};

void HoldQtMessages();
void ReleaseQtMessages();

// What Qt has said so far, oldest first.
const QList<HeldMessage>& HeldMessages();

// Qt's first warning that names a cause; empty when it gave none.
QString FirstWarning();

}  // namespace morvalen::startup

#endif
