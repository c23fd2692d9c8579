/*
 * Ready-made forms that tests open and drive, with their queries, data sources and click handlers
 * wired in the constructors. The queries use the connection of UniMainModule, and some read its
 * gs_cia_codigo, so the session company has to be set before such a form is built or its report
 * run. A click enters the host's handler, which in most cases calls the frame's own method and
 * then copies fields of the current row. ui::Abort anywhere in that chain ends it, so the host's
 * later steps are skipped. The frames' queries must therefore stay open on the chosen row after
 * the frame's method returns.
 */
#pragma once
// Small host forms that embed the shared frames the way the business forms
// do: each takes over the frame's buttons with its own method, which runs the
// frame's handler first and then reads the frame's query or fields.
#include <string>

#include "core/uframeaceptarcancelar.h"
#include "core/uframearticulos.h"
#include "core/uframearticulosalmacen.h"
#include "core/uframecatalogodecuentas.h"
#include "core/uframeclientes.h"
#include "core/uframeconsultageneral.h"
#include "core/uframeexistencia.h"
#include "core/uframemantenimiento.h"
#include "core/uframenavegador.h"
#include "core/uframesendto.h"
#include "core/uunimainmodule.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"

namespace balemo::coretest {

using core::UniMainModule;

// A catalogue editor: lines on the first page, brands on the second.
class Tfhostnavegador : public ui::Form {
 public:
  // The queries are declared before the frame and the edits that refer to them: members are built
  // in this order and destroyed in reverse, so the data sources do not outlive their data sets.
  db::Query qrylineas{&UniMainModule().dbConnection};
  db::Query qrymarcas{&UniMainModule().dbConnection};
  core::Tframenavegador framenavegador{this};
  ui::DBEdit editlin_codigo{this, "editlin_codigo"};
  ui::DBEdit editlin_descripcion{this, "editlin_descripcion"};
  ui::DBEdit editmar_descripcion{this, "editmar_descripcion"};
  // Read at the moment of the click, so a test can switch it while the form is open.
  bool bloquearBorrado = false;

  Tfhostnavegador() : Form("fhostnavegador") {
    qrylineas.SQL.Add("select * from lineas where cia_codigo = :cia_codigo order by lin_codigo");
    // The company is taken once, when the form is built; a later change of session company does
    // not reach this query. The constructor leaves both queries closed.
    qrylineas.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
    qrylineas.UpdateTable = "lineas";
    // The company is part of the key because line codes repeat between companies; with lin_codigo
    // alone a save could touch the row of another company.
    qrylineas.KeyFields = "cia_codigo;lin_codigo";
    // Fills the company on a new line, since it is part of the key and of the query's condition:
    // without it the saved row would not be listed. Brands get no such defaults.
    qrylineas.OnNewRecord = [](db::Query& q) {
      q.FieldByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
      q.FieldByName("lin_estado").SetAsString("A");
    };
    qrymarcas.SQL.Add("select * from marcas where cia_codigo = :cia_codigo order by mar_codigo");
    qrymarcas.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
    qrymarcas.UpdateTable = "marcas";
    qrymarcas.KeyFields = "cia_codigo;mar_codigo";
    framenavegador.dtsnavegador.SetDataSet(&qrylineas);
    framenavegador.dtsnavegador2.SetDataSet(&qrymarcas);
    editlin_codigo.SetDataSource(&framenavegador.dtsnavegador);
    editlin_codigo.SetDataField("lin_codigo");
    editlin_descripcion.SetDataSource(&framenavegador.dtsnavegador);
    editlin_descripcion.SetDataField("lin_descripcion");
    editmar_descripcion.SetDataSource(&framenavegador.dtsnavegador2);
    editmar_descripcion.SetDataField("mar_descripcion");
    // Assigning OnClick replaces the handler the button had, so the two methods below must call
    // the frame's own method themselves or nothing would be saved or deleted.
    framenavegador.btnguardar.OnClick = ui::Bind(this, &Tfhostnavegador::framenavegadorbtnguardarClick);
    framenavegador.btnborrar.OnClick = ui::Bind(this, &Tfhostnavegador::framenavegadorbtnborrarClick);
  }

  // A check before saving, then the frame's own save.
  void framenavegadorbtnguardarClick() {
    // The check applies to the lines page alone; with another value of aNavegador a record goes
    // straight to the frame's save. It must come first, because Abort then leaves the record
    // unsaved.
    if (framenavegador.aNavegador == 1 && qrylineas.FieldByName("lin_descripcion").AsString().empty()) {
      ui::MessageDlg("Digite la descripcion", ui::mtInformation, ui::mbOK);
      ui::Abort();
    }
    framenavegador.btnguardarClick();
  }
  // Some hosts forbid deleting: their handler stops silently.
  void framenavegadorbtnborrarClick() {
    if (bloquearBorrado) ui::Abort();
    framenavegador.btnborrarClick();
  }
};

// An access-rights form: the maintenance bar over the page shown.
class Tfhostmantenimiento : public ui::Form {
 public:
  db::Query qrylineas{&UniMainModule().dbConnection};
  db::Query qrymarcas{&UniMainModule().dbConnection};
  core::Tfframemantenimiento framemantenimiento{this};
  ui::DBEdit editdescripcion{this, "editdescripcion"};

  Tfhostmantenimiento() : Form("fhostmantenimiento") {
    // No company condition here, so lines of different companies appear together and the company
    // in KeyFields is what tells two equal codes apart.
    qrylineas.SQL.Add("select * from lineas order by lin_codigo");
    qrylineas.UpdateTable = "lineas";
    qrylineas.KeyFields = "cia_codigo;lin_codigo";
    qrymarcas.SQL.Add("select * from marcas order by mar_codigo");
    qrymarcas.UpdateTable = "marcas";
    qrymarcas.KeyFields = "cia_codigo;mar_codigo";
    // The edit is tied to the frame's data source, not to a query. The constructor attaches no
    // data set to dtsDatos, so that is left to whoever opens the form.
    editdescripcion.SetDataSource(&framemantenimiento.dtsDatos);
    editdescripcion.SetDataField("lin_descripcion");
  }
  // Both steps belong together: the edit follows dtsDatos to the brands, where the field name
  // lin_descripcion would no longer fit.
  void MostrarMarcas() {
    framemantenimiento.dtsDatos.SetDataSet(&qrymarcas);
    editdescripcion.SetDataField("mar_descripcion");
  }
};

// A form picking a line (and a sub-line of it) from the generic pick list.
class Tfhostconsulta : public ui::Form {
 public:
  core::Tfframeconsultageneral frameconsulta{this, "frameconsulta"};
  ui::Edit editlin_codigo{this, "editlin_codigo"};
  ui::Edit editlin_descripcion{this, "editlin_descripcion"};
  ui::Button btnbuscarlinea{this, "btnbuscarlinea"};

  Tfhostconsulta() : Form("fhostconsulta") {
    // Sets the table and columns again on each click, so values a test changed meanwhile are
    // replaced. Narrowings, state column and third column are not touched and still shape the
    // list.
    btnbuscarlinea.OnClick = [this](ui::Control&) {
      frameconsulta.aTabla = "lineas";
      frameconsulta.aCampoCodigo = "lin_codigo";
      frameconsulta.aCampoDescripcion = "lin_descripcion";
      frameconsulta.lbltitulo.SetCaption("Lineas");
      frameconsulta.OpenConsulta();
      frameconsulta.Show();
    };
    frameconsulta.unibutton2.OnClick = ui::Bind(this, &Tfhostconsulta::frameconsultaunibutton2Click);
    frameconsulta.UniDBGrid1.OnDblClick = ui::Bind(this, &Tfhostconsulta::frameconsultaunibutton2Click);
  }
  // The frame's method runs first and aborts on an empty list, so the edits then keep their text.
  // The fields are called codigo and descripcion whatever columns were asked for, which lets one
  // handler serve any table.
  void frameconsultaunibutton2Click() {
    frameconsulta.unibutton2Click();
    editlin_codigo.SetText(frameconsulta.qryConsulta.FieldByName("codigo").AsString());
    editlin_descripcion.SetText(frameconsulta.qryConsulta.FieldByName("descripcion").AsString());
  }
};

// A report form: the output-format frame over a report of lines, and a
// confirmation before annulling.
class Tfhostreporte : public ui::Form {
 public:
  db::Query qryreporte{&UniMainModule().dbConnection};
  // Wraps the query above and is in turn pointed to by the report below, so these three must keep
  // this order of declaration.
  report::QueryRows filas{qryreporte};
  report::Report reporte;
  core::Tfframesendto framesendto{this};
  core::Tfframeaceptarcancelar frameaceptarcancelar{this};
  ui::Button btnimprimir{this, "btnimprimir"};
  ui::Button btnanular{this, "btnanular"};
  ui::Label lblestado{this, "lblestado"};

  Tfhostreporte() : Form("fhostreporte") {
    qryreporte.SQL.Add(
        "select lin_codigo, lin_descripcion from lineas where cia_codigo = :cia_codigo order by lin_codigo");
    reporte.SetData(&filas);
    reporte.pageHeader.AddLabel("Lineas", 0, 0, 60, 6).Bold();
    reporte.detail.AddField("lin_codigo", 0, 0, 30, 5);
    reporte.detail.AddField("lin_descripcion", 30, 0, 100, 5);
    // Closes and reopens the query, so each print takes the current company and fresh rows. The
    // report is handed over as a pointer to the member, and the form has to stay alive while the
    // frame uses it.
    btnimprimir.OnClick = [this](ui::Control&) {
      qryreporte.Close();
      qryreporte.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
      qryreporte.Open();
      framesendto.aReporte = &reporte;
      framesendto.Show();
    };
    btnanular.OnClick = [this](ui::Control&) {
      // The Accept button is shared, and its Tag carries which action is being confirmed: 2 means
      // annul, anything else approve. It is set before the frame is shown.
      frameaceptarcancelar.btnAceptar.Tag = 2;
      frameaceptarcancelar.Show();
    };
    frameaceptarcancelar.btnAceptar.OnClick = [this](ui::Control&) {
      lblestado.SetCaption(frameaceptarcancelar.btnAceptar.Tag == 2 ? "anulado" : "aprobado");
      // Reset after reading, or the next confirmation not started by btnanular would again come
      // out as "anulado".
      frameaceptarcancelar.btnAceptar.Tag = 0;
      frameaceptarcancelar.btnCancelarClick();
    };
  }
};

// An article picker with the stock panel beside it.
class Tfhostarticulos : public ui::Form {
 public:
  core::Tfframearticulos framearticulos{this};
  core::Tfframearticulosalmacen framearticulosalmacen{this};
  core::Tframeexistencia frameexistencia{this};
  ui::Edit editart_codigo{this, "editart_codigo"};

  Tfhostarticulos() : Form("fhostarticulos") {
    // In this frame aCampoEstado receives the state value itself, whereas the generic pick list
    // expects a column name such as lin_estado there.
    framearticulos.aCampoEstado = "A";
    // The frame's handler comes first, so if it aborts the article code already in the edit is
    // kept. The two stock frames are embedded without any wiring here.
    framearticulos.UniButton2.OnClick = [this](ui::Control&) {
      framearticulos.UniButton2Click();
      editart_codigo.SetText(framearticulos.qryConsulta.FieldByName("art_codigo").AsString());
    };
  }
};

// A customer master taking the customer from the search, and an account
// field filled from the chart of accounts.
class Tfhostclientes : public ui::Form {
 public:
  core::Tfframeclientes frameclientes{this};
  core::Tfframecatalogodecuentas framecuentas{this, "framecuentas"};
  ui::Edit editclt_codigo{this, "editclt_codigo"};
  ui::Edit editcat_codigo{this, "editcat_codigo"};

  Tfhostclientes() : Form("fhostclientes") {
    // The frame's handler hides the search, then the current customer is read. With no search made
    // or none found, the guard leaves the edit as it was instead of reading a row that is not
    // there.
    frameclientes.btnaceptar.OnClick = [this](ui::Control&) {
      frameclientes.btnaceptarClick();
      if (frameclientes.qryclientes.Active() && !frameclientes.qryclientes.IsEmpty())
        editclt_codigo.SetText(frameclientes.qryclientes.FieldByName("clt_codigo").AsString());
    };
    // Calls no method of the frame, so the code is copied and nothing here hides the frame. An
    // empty list aborts before the edit is changed.
    framecuentas.UniDBGrid1.OnDblClick = [this](ui::Control&) {
      if (framecuentas.qryCuentas.IsEmpty()) ui::Abort();
      editcat_codigo.SetText(framecuentas.qryCuentas.FieldByName("CAT_CODIGO").AsString());
    };
  }
};

}  // namespace balemo::coretest
