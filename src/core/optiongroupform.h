#pragma once
// The screen the two access-rights editors share: option groups of one
// program module in the session company, a grid of the options a group grants
// ("S"/"N" in the first column, the option's captions, its key in the last
// column), and the group's members. The web editor takes its options from the
// live menu, the desktop editor from the template user's desktop groups; each
// states only where it differs.
//
// A group is saved with its option rows in one transaction: a failure leaves
// both as they were, and the screen keeps what the user chose.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/uframemantenimiento.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class TOptionGroupForm : public ui::Form {
 public:
  // One option the grid offers: its key and its captions, one per caption column.
  struct Opcion {
    std::string key;
    std::vector<std::string> captions;
  };

  // modulo: the program module the groups belong to; captionColumns: how many
  // grid columns hold an option's captions.
  TOptionGroupForm(std::string name, std::string modulo, int captionColumns);

  Tfframemantenimiento fframemantenimiento1{this, "fframemantenimiento1"};
  ui::PageControl UniPageControl1{this, "UniPageControl1"};
  ui::TabSheet tabgrupos{&UniPageControl1, "tabgrupos", "Grupos de usuarios"};
  ui::TabSheet tabusuarios{&UniPageControl1, "tabusuarios", "Usuarios del grupo"};

  ui::Captioned<ui::DBEdit> UniDBEdit1{&tabgrupos, "UniDBEdit1", "lblcodigo", "Código del grupo"};
  ui::Captioned<ui::DBEdit> UniDBEdit2{&tabgrupos, "UniDBEdit2", "lbldescripcion", "Descripción"};
  ui::Button btnseleccionar{&tabgrupos, "btnseleccionar", "Seleccionar todo"};
  ui::Button btnquitar{&tabgrupos, "btnquitar", "Quitar selección"};
  ui::Captioned<ui::StringGrid> sgOpciones{&tabgrupos, "sgOpciones", "lblopciones", "Opciones"};

  ui::DBGrid gridusuarios{&tabusuarios, "gridusuarios"};
  ui::Captioned<ui::DBLookupComboBox> dblusuario{&tabusuarios, "dblusuario", "lblusuario", "Usuario"};

  db::Query qrygrupo_opciones;
  db::Query qrygrupo_opciones_usuario;
  db::Query qryusuarioscompania;
  db::DataSource dtsgrupo_opciones{&qrygrupo_opciones};
  db::DataSource dtsgrupo_opciones_usuario{&qrygrupo_opciones_usuario};

  // Grid columns: 0 the flag, then the captions, then the key.
  int KeyColumn() const { return captionColumns_ + 1; }
  // Rows that hold an option (the grid ends with one empty row).
  int OptionRows() const { return sgOpciones.RowCount() - 1; }

  // Fills the grid with the options, every flag "N".
  void getOpciones();
  void UniPageControl1Change();
  virtual void qrygrupo_opcionesAfterScroll();
  void qrygrupo_opcionesNewRecord();
  void qrygrupo_opcionesBeforePost();
  void qrygrupo_opcionesAfterWrite();
  void qrygrupo_opcionesAfterPost();
  void qrygrupo_opcionesBeforeDelete();
  void qrygrupo_opciones_usuarioNewRecord();
  void qrygrupo_opciones_usuarioBeforePost();
  void dtsgrupo_opcionesStateChange();
  void sgOpcionesDblClick();
  void btnseleccionarClick();
  void btnquitarClick();
  void dblusuarioChange();
  // "Este grupo ya existe" when another group of the module in the company
  // has the code; stops with Abort().
  void CheckCodigo();

 protected:
  // The options the grid lists, in order.
  virtual std::vector<Opcion> ListaOpciones() = 0;
  // The code (and description) of a group saved without one.
  virtual std::string CodigoPorDefecto(int64_t id) const = 0;
  // Questions to ask before a group is written, outside its transaction;
  // stop with Abort().
  virtual void ConfirmarGrupo() {}
  // Checks once the group's row is written (its code formed) and before its
  // options are; stop with Abort(): the save is undone.
  virtual void ValidarGrupo() { CheckCodigo(); }
  // The session company as grupo_opciones keeps it; a conversion error when
  // the company code is not a number.
  int64_t CompaniaId() const;
  // Runs the navigator's own action; a failure undoes the transaction this
  // form opened and the defaults it filled in, then reaches the user.
  void Guarded(const ui::Handler& inner, ui::Control& sender);
  void SetFlags(const std::string& flag);
  void OpenUsuariosCompania();
  // Reopens the module's groups in the session company (none for a company
  // whose code is not a number); `codigo` fills the code filter of a member
  // whose statement has one.
  void OpenGrupos(const std::optional<std::string>& codigo = std::nullopt);

  const std::string modulo_;
  const int captionColumns_;

 private:
  void LoadFlags(int64_t idGrupo);
  void BeginOwn();
  void CommitOwn();
  // A save or delete holds one transaction from its first write to the end
  // of the navigator's action.
  std::optional<db::Transaction> tx_;
  // Filled in by the save: undone when the save fails.
  bool autoId_ = false;
  std::string autoCodigo_;
  std::map<int64_t, std::string> nombres_;  // usuarioid -> usr_nombre of the company's users
};

}  // namespace balemo::core
