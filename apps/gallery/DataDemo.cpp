// The gallery's data form: a small customer database (made on first use) shown through the
// data-aware controls, with a navigator to move through it and edit it.
#include <sys/stat.h>

#include "apps/gallery/Gallery.h"
#include "controls/KveditDB.h"
#include "platform/classes/Streams.h"
#ifdef KV_WITH_SQLITE
#include "platform/db/SQLite.h"
#endif
#include "platform/dbctrls/DBCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/stdctrls/StdCtrls.h"

namespace gallery {

using namespace vcl;

#ifndef KV_WITH_SQLITE
// Without SQLite there is no database to show, so the result is null; main.cpp adds the form to
// its pages only when the pointer is set.
TForm* BuildCustomersForm(TComponent*, const AnsiString&) { return nullptr; }
#else

namespace {

// A small picture per customer: a coloured badge with a border.
AnsiString badge(TColor Color) {
  TBitmap b;
  b.SetSize(48, 48);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 48, 48));
  c->Brush()->SetColor(Color);
  c->Pen()->SetColor(clBlack);
  c->Ellipse(4, 4, 44, 44);
  TMemoryStream s;
  b.SaveToStream(&s);
  // The stream holds binary data that can contain zero bytes, so the length is passed with the
  // pointer; without it the string would end at the first zero.
  return AnsiString(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Creates the table if it is absent, then adds the sample rows only when the table is empty.
// Existing customers are left alone, but if all of them have been deleted the five samples come
// back the next time the form is built.
void makeDatabase(TSQLiteDatabase* Db) {
  Db->ExecSQL(
      "CREATE TABLE IF NOT EXISTS customers (id INTEGER PRIMARY KEY, name VARCHAR(30) NOT NULL, city VARCHAR(30),"
      " balance CURRENCY, vip BOOLEAN, since DATE, photo BLOB)");
  TSQLiteQuery count(nullptr);
  count.SetDatabase(Db);
  count.SQL()->SetText("SELECT count(*) AS n FROM customers");
  count.Open();
  if (count.FieldByName("n")->AsInteger() > 0) return;
  count.Close();
  struct Row {
    const char* Name;
    const char* City;
    double Balance;
    bool Vip;
    const char* Since;
    TColor Color;
  } rows[] = {
      {"Ada Brook", "Lyon", 1234.5, true, "2019-04-02", clRed},
      {"Bram Olsen", "Oslo", 88.0, false, "2021-11-15", clGreen},
      {"Chiara Ricci", "Pisa", -42.25, false, "2020-01-30", clBlue},
      {"Dmitri Volk", "Riga", 5120.0, true, "2018-07-09", clYellow},
      {"Elif Kaya", "Izmir", 310.75, false, "2022-03-21", clFuchsia},
  };
  // One parameter list serves every insert. The names come from the statement once, and each pass
  // overwrites all six values, so nothing carries over from the row before. A parameter added to
  // the statement needs its value set in the loop too.
  TParams p;
  const char* sql = "INSERT INTO customers (name, city, balance, vip, since, photo) VALUES (:n, :c, :b, :v, :s, :p)";
  p.ParseSQL(sql);
  for (const Row& r : rows) {
    p.ParamByName("n").SetAsString(r.Name);
    p.ParamByName("c").SetAsString(r.City);
    p.ParamByName("b").SetAsCurrency(r.Balance);
    p.ParamByName("v").SetAsBoolean(r.Vip);
    p.ParamByName("s").SetAsString(r.Since);
    p.ParamByName("p").SetAsBlob(badge(r.Color));
    Db->ExecSQL(sql, &p);
  }
}

}  // namespace

// The form owns the database, table, data source and controls, so they live exactly as long as it
// does.
TForm* BuildCustomersForm(TComponent* Owner, const AnsiString& DbFile) {
  auto* form = new TForm(Owner);
  form->SetName("Customers");
  form->SetCaption("Customers - data-aware controls over " + DbFile);
  form->SetBounds(0, 0, 420, 260);
  auto* db = new TSQLiteDatabase(form);
  db->SetName("Db");
  db->SetFileName(DbFile);
  // The file's own journal: nothing waits beside it in a -wal file when the gallery ends.
  db->SetJournalMode("");
  // Must come before the dataset opens, since that needs the customers table to exist.
  makeDatabase(db);
  auto* table = new TSQLiteTable(form);
  table->SetName("Table");
  table->SetDatabase(db);
  table->SetTableName("customers");
  auto* src = new TDataSource(form);
  src->SetName("Src");
  src->SetDataSet(table);

  auto* nav = new TDBNavigator(form);
  nav->SetParent(form);
  nav->SetBounds(8, 8, 240, 25);
  nav->SetDataSource(src);
  nav->SetConfirmDelete(true);

  Integer y = 44;
  // Puts a label and its control on one line and moves y down 28, so the lines start at 44, 72,
  // 100 and so on. The control keeps its current height, which is why callers that want another
  // height set it before the call.
  auto row = [&](const char* Caption, TControl* Control, Integer Width) {
    auto* l = new TLabel(form);
    l->SetParent(form);
    l->SetCaption(Caption);
    l->SetBounds(8, y + 3, 70, 15);
    Control->SetParent(form);
    Control->SetBounds(84, y, Width, Control->Height());
    y += 28;
  };
  auto* id = new TDBText(form);
  id->SetHeight(17);
  id->SetDataSource(src);
  id->SetDataField("id");
  row("Number", id, 60);
  for (const char* f : {"name", "city", "since"}) {
    auto* e = new TDBEdit(form);
    e->SetDataSource(src);
    e->SetDataField(f);
    AnsiString caption = f;
    // Capitalises by ASCII offset, so "name" becomes "Name"; this holds only for field names that
    // start with a lower-case letter a to z.
    caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
    row(caption.c_str(), e, 180);
  }
  // The balance through the data-aware formatted edit, as money.
  auto* balance = new KveditDB::TkvDBSuperEdit(form);
  balance->SetFormat(kvEdit::foDollar);
  balance->SetDataSource(src);
  balance->SetDataField("balance");
  row("Balance", balance, 120);
  auto* vip = new TDBCheckBox(form);
  vip->SetCaption("Preferred customer");
  vip->SetHeight(17);
  vip->SetDataSource(src);
  vip->SetDataField("vip");
  row("", vip, 180);
  auto* photo = new TDBImage(form);
  photo->SetParent(form);
  photo->SetBounds(290, 44, 110, 110);
  photo->SetDataSource(src);
  photo->SetDataField("photo");
  // Opened last, once every control has its source and field.
  table->Open();
  return form;
}

#endif  // KV_WITH_SQLITE

}  // namespace gallery
