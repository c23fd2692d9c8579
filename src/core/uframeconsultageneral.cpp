/*
 * A pick list over whatever table the host names: SetList or the public fields give the table, its
 * columns and optional filters, and OpenConsulta builds the statement from them. Names are written
 * into the text, while typed text and filter values are bound. The result always calls its main
 * columns codigo and descripcion, which the grid, the row window and Choose rely on. Accepting or
 * closing clears the narrowing, so a host sets it again for each use.
 */
#include "core/uframeconsultageneral.h"

#include <algorithm>

#include "core/framepieces.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

namespace {

// "art_referencia Referencia" -> column "art_referencia", shown as "Referencia".
struct ExtraColumn {
  // The name in the table, the name in the result, and the grid's caption.
  std::string column, field, title;
};
// The text after the blank also serves as the SQL alias, so it is the result's field name too.
// Without a blank one name serves all three; blank input gives three empty strings.
ExtraColumn Split(const std::string& campo) {
  const std::string t = Trim(campo);
  const size_t blank = t.find(' ');
  if (blank == std::string::npos) return {t, t, t};
  const std::string title = Trim(t.substr(blank + 1));
  return {t.substr(0, blank), title, title};
}

}  // namespace

// An empty title keeps the present caption, but the other empty entries clear what the last list
// set. Narrowing and company are not touched.
void Tfframeconsultageneral::SetList(const Lista& l) {
  if (!l.titulo.empty()) lbltitulo.SetCaption(l.titulo);
  aTabla = l.tabla;
  aCampoCodigo = l.codigo;
  aCampoDescripcion = l.descripcion;
  aCampoEstado = l.estado;
  aCampo3 = l.campo3;
  aCampo4 = l.campo4;
}

Tfframeconsultageneral::Tfframeconsultageneral(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryConsulta(&UniMainModule().dbConnection) {
  SetBounds(0, 0, 520, 420);
  SetColor("#ffffff");
  lbltitulo.SetBounds(10, 8, 500, 24);
  lbltitulo.SetFontBold(true);
  editbuscar.SetBounds(10, 36, 500, 30);
  editbuscar.SetEmptyText("Buscar");
  editbuscar.SetClearButton(true);
  // Up to the widest description a list searches, its extra column beside it.
  editbuscar.SetMaxLength(250);
  UniDBGrid1.SetBounds(10, 72, 500, 300);
  // By description, then by code: rows that read alike keep one order.
  encontrados.OrderFields = "descripcion";
  encontrados.KeyFields = "codigo";
  UniDBGrid1.SetDataSource(&encontrados);
  UniDBGrid1.AddColumn("codigo", "Código", 110);
  UniDBGrid1.AddColumn("descripcion", "Descripción", 360);
  OkCloseButtons(unibutton2, unibutton1, {.left = 310, .top = 380, .width = 96},
                 ui::Bind(this, &Tfframeconsultageneral::unibutton2Click),
                 ui::Bind(this, &Tfframeconsultageneral::unibutton1Click));

  UniDBGrid1.OnDblClick = ui::Bind(this, &Tfframeconsultageneral::UniDBGrid1DblClick);
  SearchKeys(*this, editbuscar, SearchOnLeave::Yes, [this] { OpenConsulta(); });
  Hide();
}

// Grid and buttons move by the same amount. With buttons ending at 410, a height of 318 gives 410
// + 8 - 318 = 100: the grid shrinks from 300 to 200 and the buttons rise by 100. A greater height
// makes the amount negative and the grid grows.
void Tfframeconsultageneral::FitHeight(int height) {
  // The buttons keep the margin they have under them.
  const int shorter = unibutton1.Top() + unibutton1.Height() + 8 - height;
  SetHeight(height);
  UniDBGrid1.SetHeight(UniDBGrid1.Height() - shorter);
  for (ui::Button* b : {&unibutton1, &unibutton2}) b->SetTop(b->Top() - shorter);
}

void Tfframeconsultageneral::OpenConsulta(const std::string&) {
  const std::string cia = acompania.empty() ? UniMainModule().gs_cia_codigo : acompania;
  const bool extra3 = !IsBlank(aCampo3), extra4 = !IsBlank(aCampo4);
  const ExtraColumn c3 = Split(aCampo3), c4 = Split(aCampo4);
  std::string descripcion = aCampoDescripcion;
  // The third column is joined to the description, so typed text can match across the two.
  if (extra3) descripcion = "concat(" + aCampoDescripcion + ",' '," + c3.column + ")";
  const std::string tabla = Lower(Trim(aTabla));
  const std::string buscar = editbuscar.Text();

  qryConsulta.Close();
  qryConsulta.SQL.Clear();
  qryConsulta.SQL.Add("select " + aCampoCodigo + " codigo ,");
  qryConsulta.SQL.Add(descripcion + " descripcion");
  if (extra3) qryConsulta.SQL.Add("," + aCampo3);
  if (extra4) qryConsulta.SQL.Add("," + aCampo4);
  // The condition that is always true lets each later one start with "and", whichever are present.
  qryConsulta.SQL.Add("from " + aTabla + " where 1 = 1");
  // The only lists kept for all companies at once.
  if (tabla != "unidades_medidas" && tabla != "grupo_opciones") {
    qryConsulta.SQL.Add("and cia_codigo = :cia_codigo");
    qryConsulta.ParamByName("cia_codigo").SetAsString(cia);
  }
  // The typed text is a bound pattern: quotes, '%' and '_' match themselves.
  if (!IsBlank(buscar)) {
    qryConsulta.SQL.Add("and (" + aCampoCodigo + " like :buscar" + db::kLikeEscape);
    qryConsulta.SQL.Add("or " + descripcion + " like :buscar" + db::kLikeEscape);
    qryConsulta.SQL.Add(")");
    qryConsulta.ParamByName("buscar").SetAsString(db::LikeContains(buscar));
  }
  if (!IsBlank(aCampoEstado)) qryConsulta.SQL.Add("and " + aCampoEstado + " = 'A'");
  int bound = 0;
  // The counter runs on through all narrowings, so no two values share a parameter: one value,
  // then two, become :n0, :n1 and :n2.
  auto bind = [&](const db::Value& v) {
    const std::string name = "n" + std::to_string(bound++);
    qryConsulta.ParamByName(name) = v;
    return ":" + name;
  };
  // The first case that fits wins: values listed in another table, a prefix, nothing, then exact
  // values. A prefix needs exactly one value; with several, startsWith is ignored and they are
  // matched whole.
  for (const Narrowing& n : aNarrowing) {
    const std::string& column = CheckIdentifier(n.column);
    if (!n.listedIn.empty()) {
      std::string sub = "select " + CheckIdentifier(n.listedColumn) + " from " + CheckIdentifier(n.listedIn) +
                        " where 1 = 1";
      for (const auto& [c, v] : n.listedWhere) sub += " and " + CheckIdentifier(c) + " = " + bind(v);
      qryConsulta.SQL.Add("and " + column + " in (" + sub + ")");
    } else if (n.startsWith && n.values.size() == 1) {
      qryConsulta.SQL.Add("and " + column + " like " + bind(db::LikeStartsWith(n.values[0].AsString())) +
                          db::kLikeEscape);
    } else if (n.values.empty()) {
      qryConsulta.SQL.Add("and 1 = 0");  // narrowed to nothing
    } else {
      std::string in;
      // Values 5 and 6 give "in (:n0,:n1)", a single one "= :n0".
      for (const db::Value& v : n.values) in += (in.empty() ? "" : ",") + bind(v);
      const std::string match = column + (n.values.size() == 1 ? " = " + in : " in (" + in + ")");
      qryConsulta.SQL.Add(n.orNull ? "and (" + match + " or " + column + " is null)" : "and " + match);
    }
  }
  if (!IsBlank(aIgualCampo)) {
    // Called for its check alone, since the name goes into the statement as text.
    CheckIdentifier(aIgualCampo);
    qryConsulta.SQL.Add("and " + aIgualCampo + " = :igual");
    qryConsulta.ParamByName("igual").SetAsString(aIgualValor);
  }
  encontrados.Open();

  // Extra columns of an earlier search stay in the grid, hidden unless this one lists them.
  for (const ExtraColumn* c : {&c3, &c4}) {
    if (c->field.empty()) continue;
    // A column left from an earlier search is reused with its new title instead of being added
    // twice.
    if (UniDBGrid1.Column(c->field)) {
      UniDBGrid1.SetColumnTitle(c->field, c->title);
      continue;
    }
    UniDBGrid1.AddColumn(c->field, c->title, 120);
    extraFields_.push_back(c->field);
  }
  for (const std::string& f : extraFields_)
    UniDBGrid1.SetColumnVisible(
        f, (extra3 && Lower(f) == Lower(c3.field)) || (extra4 && Lower(f) == Lower(c4.field)));
  // An empty result still gets a page of 1, and a long one stops at kMaxPage.
  UniDBGrid1.SetPageSize(std::clamp(encontrados.Count(), 1, kMaxPage));
}

void Tfframeconsultageneral::unibutton2Click() {
  // With no row to take, the click ends here: the frame stays open and keeps its narrowing.
  if (!qryConsulta.Active() || qryConsulta.IsEmpty()) Abort();
  aNarrowing.clear();
  Hide();
}

// Accepts first, so that without a row neither box is changed; hiding leaves the query open, and
// its current row can still be read.
void Tfframeconsultageneral::Choose(ui::Edit& code, ui::Edit& name) {
  unibutton2Click();
  code.SetText(qryConsulta.FieldByName("codigo").AsString());
  name.SetText(qryConsulta.FieldByName("descripcion").AsString());
}

void Tfframeconsultageneral::unibutton1Click() {
  aNarrowing.clear();
  Hide();
}

void Tfframeconsultageneral::UniDBGrid1DblClick() {
  // Stops when there is no row; otherwise the frame stays shown and the narrowing is kept.
  if (!qryConsulta.Active() || qryConsulta.IsEmpty()) Abort();
}

}  // namespace balemo::core
