#ifndef KK_SQL_DRIVER_FACTORY_L_H
#define KK_SQL_DRIVER_FACTORY_L_H

#include <QString>

class kk_sql_driver_l;

// Makes the driver of each new connection object. A run uses the Qt drivers and never
// sets one; a test puts its own in the context's sql_driver_factory to stand in for a
// database product that it cannot start.
class kk_sql_driver_factory_l {
public:
    virtual ~kk_sql_driver_factory_l() = default;
    // A new driver of the Qt driver name ("QPSQL", "QODBC3"), owned by the caller.
    virtual kk_sql_driver_l* make_n(QString driver_name) = 0;
};

#endif
