#pragma once
// The all-purpose pick list: a host sets which table and columns to list
// (aTabla, aCampoCodigo, aCampoDescripcion and the optional fields), shows the
// frame, and reads codigo and descripcion of qryConsulta when the user
// accepts. The statement is built again at every search.
#include <string>
#include <utility>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfframeconsultageneral : public ui::Frame {
 public:
  explicit Tfframeconsultageneral(ui::Control* parent, std::string instanceName = "frameconsultageneral");

  // Table or view, code column and description column (or expression).
  std::string aTabla, aCampoCodigo, aCampoDescripcion;
  // Status column: when set, only rows whose value is 'A'.
  std::string aCampoEstado;
  // How a host narrows the list, every value bound: the rows whose column
  // equals one of the values, begins with the text, or is among a column of
  // another table's rows matching (column, value) pairs. Cleared when the
  // frame is closed or a row accepted.
  struct Narrowing {
    std::string column = {};
    std::vector<db::Value> values = {};  // one: equal to it; several: any of them
    bool startsWith = false;             // the one text value begins the column
    bool orNull = false;                 // a null column matches too
    // Set: the column is among `listedColumn` of this table's rows where
    // each pair of `listedWhere` holds (a user's warehouses of a location).
    std::string listedIn = {}, listedColumn = {};
    std::vector<std::pair<std::string, db::Value>> listedWhere = {};
  };
  std::vector<Narrowing> aNarrowing;
  void Narrow(const std::string& column, const db::Value& value) { aNarrowing.push_back({column, {value}}); }
  // A column the list keeps equal to a value, bound ("lin_codigo" and the
  // line typed); none when the column is blank.
  std::string aIgualCampo, aIgualValor;
  // Third column, joined to the description and listed on its own; it may be
  // a column followed by a blank and its grid title ("art_referencia Referencia").
  std::string aCampo3;
  std::string aCampo4;
  // Company of the list; the session company when empty.
  std::string acompania;

  // What a host lists: the title (kept as it is when blank), then the table
  // and columns above.
  struct Lista {
    std::string titulo, tabla, codigo, descripcion, estado{}, campo3{}, campo4{};
  };
  void SetList(const Lista& l);

  ui::Label lbltitulo{this, "lbltitulo", "Consulta general"};
  ui::Edit editbuscar{this, "editbuscar"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  ui::Button unibutton2{this, "unibutton2", "Aceptar"};
  ui::Button unibutton1{this, "unibutton1", "Cerrar"};
  db::Query qryConsulta;
  // What a search finds, a window of rows at a time: a catalogue such as the
  // suppliers may be listed whole.
  db::RowWindow encontrados{qryConsulta};

  // The company argument is not read: the company comes from acompania.
  void OpenConsulta(const std::string& aCompania = "");
  void unibutton2Click();
  // Accepts the current row (stopping as unibutton2Click does) and puts its
  // code and description into a host's two edits.
  void Choose(ui::Edit& code, ui::Edit& name);
  void unibutton1Click();
  // Shortens the grid so that the list, its buttons under it, is `height` tall.
  void FitHeight(int height);
  void UniDBGrid1DblClick();

  // Rows a grid page holds at most: a whole catalogue is not sent to the browser at once.
  static constexpr int kMaxPage = 200;

 private:
  std::vector<std::string> extraFields_;
};

}  // namespace balemo::core
