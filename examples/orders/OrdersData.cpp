#include "OrdersData.h"

using namespace vcl;

// A first run makes the table; later runs find the orders where they left them.
void TOrdersData::DataModuleCreate(TObject* Sender) {
  Database->ExecSQL(
      "CREATE TABLE IF NOT EXISTS orders (OrderNo INTEGER PRIMARY KEY, BillName VARCHAR(40) NOT NULL,"
      " BillCity VARCHAR(40), Item1 VARCHAR(40), Qty1 INTEGER, Price1 CURRENCY)");
  OrdersTable->Open();
}
