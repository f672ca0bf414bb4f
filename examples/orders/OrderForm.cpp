/*
 * Ties an order form to its data and prints the current order as a PDF. FormCreate needs the data
 * module to exist already; it connects the edits and the preview to the module's source. Data
 * changes then run OrderChanged, which repaints the preview, and the preview takes its field texts
 * from PrintField, on screen and on paper.
 */
#include "OrderForm.h"

#include "platform/controls/Application.h"
#include "platform/printers/Printers.h"
#include "platform/system/FormatSettings.h"
#include "samples/OrderForm.h"

using namespace vcl;

void TOrderForm::FormCreate(TObject* Sender) {
  // The data module was made first; its name finds it among the application's components.
  Data = dynamic_cast<TOrdersData*>(Application->FindComponent("OrdersData"));
  if (!Data) throw EComponentError("the orders' data module is not there");
  // The casts give the braced list a single element type, which the loop needs.
  for (TComponent* c : {static_cast<TComponent*>(Navigator), static_cast<TComponent*>(OrderNoText),
                        static_cast<TComponent*>(NameEdit), static_cast<TComponent*>(CityEdit),
                        static_cast<TComponent*>(ItemEdit), static_cast<TComponent*>(QtyEdit),
                        static_cast<TComponent*>(PriceEdit)})
    SetPropValue(c, "DataSource", TValue::Object(Data->OrdersSource));
  Data->OrdersSource->OnDataChange = [this](TObject* S, TField* F) { OrderChanged(S, F); };
  OrderForm::Load(*Preview->KFM());
  Preview->OnPrintField = [this](TObject* S, const AnsiString& N, kvKfm::TFieldFormat F, AnsiString& T) {
    PrintField(S, N, F, T);
  };
  // The handler was attached only now, so this call shows the order that is already current.
  OrderChanged(Sender, nullptr);
}

void TOrderForm::OrderChanged(TObject* Sender, TField* Field) {
  TDataSet* t = Data->OrdersTable;
  SetCaption(t->IsEmpty() ? AnsiString("Orders") : "Orders - order " + t->FieldByName("OrderNo")->AsString());
  Preview->Invalidate();
}

void TOrderForm::PrintField(TObject* Sender, const AnsiString& Name, kvKfm::TFieldFormat Format, AnsiString& Text) {
  TDataSet* t = Data->OrdersTable;
  if (t->IsEmpty()) return;
  // An order has one item line, so amount, subtotal and total are the same product: 3 at 2.50
  // prints $7.50 in all three.
  const Extended amount = t->FieldByName("Qty1")->AsFloat() * t->FieldByName("Price1")->AsFloat();
  if (Name == "OrderNo" || Name == "BillName" || Name == "BillCity" || Name == "Item1" || Name == "Qty1")
    Text = t->FieldByName(Name)->AsString();
  else if (Name == "Price1")
    Text = FormatFloat("$#,##0.00", t->FieldByName("Price1")->AsFloat());
  else if (Name == "Amount1" || Name == "SubtotalAmount" || Name == "TotalAmount")
    Text = FormatFloat("$#,##0.00", amount);
}

void TOrderForm::PrintClick(TObject* Sender) {
  TDataSet* t = Data->OrdersTable;
  if (t->IsEmpty()) return;
  // A pending edit is stored first, so the file name, title and page come from the posted record.
  if (t->State() == dsEdit || t->State() == dsInsert) t->Post();
  const AnsiString file = "order-" + t->FieldByName("OrderNo")->AsString() + ".pdf";
  // The PDF file printer, always there, whatever queues the machine has.
  std::vector<std::unique_ptr<TPrintQueue>> queues;
  queues.push_back(CreatePdfFileQueue());
  TPrinter* old = SetPrinter(new TPrinter(std::move(queues)));
  try {
    Printer()->SetFileName(file);
    Printer()->SetTitle("Order " + t->FieldByName("OrderNo")->AsString());
    Preview->Print();
  } catch (...) {
    // SetPrinter hands back the printer it replaces, so this restores the old one and frees the
    // PDF one.
    delete SetPrinter(old);
    throw;
  }
  delete SetPrinter(old);
  StatusLabel->SetCaption("Printed " + file);
}

void TOrderForm::QuitClick(TObject* Sender) { Close(); }
