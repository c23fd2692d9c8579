// Menu permissions by option group, the banner's announcements and the
// help-desk mailbox check.
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/menucommands.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/params.h"
#include "platform/ui/widgets.h"

namespace balemo::core {

using namespace detail;

namespace {

void SetVisibility(TMenuItem& item, const std::map<std::string, bool>& granted) {
  for (auto& child : item.Items) {
    auto it = granted.find(child.Name);  // option keys compare exactly, letter case included
    // Groups written before a later item existed grant it as they grant the item it follows.
    if (it == granted.end())
      if (const MenuCommand* c = FindMenuCommand(child.Name); c && c->rightsOf)
        it = granted.find(c->rightsOf);
    child.Visible = it != granted.end() && it->second;
    SetVisibility(child, granted);
  }
}

// The items an administrator always keeps, so that groups can never lock the
// company out of its users and their access rights.
constexpr const char* kSiempreDelAdministrador[] = {"bUsuariosb1", "Usuariosygrupos1",
                                                    "bUsuariosygruposEscritoriob1"};

// Shows the items named and the headers above them; true when item holds one.
bool Reveal(TMenuItem& item) {
  bool holds = false;
  for (auto& child : item.Items) {
    const bool named = std::find(std::begin(kSiempreDelAdministrador), std::end(kSiempreDelAdministrador),
                                 child.Name) != std::end(kSiempreDelAdministrador);
    if (Reveal(child) || named) {
      child.Visible = true;
      holds = true;
    }
  }
  return holds;
}

struct Prioridad {
  const char* nombre;
  const char* signo;  // with the blanks that follow it
  const char* color;  // of the company's own announcements
};
constexpr Prioridad kPrioridades[] = {{"Urgente", "\u2757  ", "red"},
                                      {"Importante", "\u26A0  ", "orange"},
                                      {"Normal", "\u2139\uFE0F ", "green"}};

// Stored texts are escaped: an announcement cannot carry markup or script.
std::string Span(const std::string& color, const Prioridad& p, const std::vector<std::string>& mensajes) {
  std::string joined;
  for (const auto& msg : mensajes) {
    if (!joined.empty()) joined += "   |   ";
    joined += ui::HtmlEscape(msg);
  }
  if (Trim(joined).empty()) return "";
  return "<span style=\"color:" + color + "\">" + p.signo + joined + " </span>";
}

std::vector<std::string> Mensajes(Query& q) {
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("mensaje").AsString());
  return out;
}

// The database's date today.
DateTime Hoy(Query& q) {
  q.Close();
  q.SQL.SetText("select getdate() hoy");
  q.Open();
  return q.FieldByName("hoy").AsDateTime().DatePart();
}

}  // namespace

void TUniMainModule::activa_menu(const std::string& aModulo, const std::string& usuario, TMenuItem& menu) {
  // Option groups store the company as a number; a company whose code is not
  // one cannot have groups, so it keeps the whole menu like any company
  // without groups.
  const auto companiaid = ParseInteger(gs_cia_codigo);
  if (!companiaid) return;

  qryopciones_usuario.Close();
  qryopciones_usuario.SQL.SetText(
      "select id_grupo_opciones from grupo_opciones where companiaid = :companiaid and modulo = :modulo");
  qryopciones_usuario.ParamByName("companiaid").SetAsInteger(*companiaid);
  qryopciones_usuario.ParamByName("modulo").SetAsString(aModulo);
  qryopciones_usuario.Open();
  if (qryopciones_usuario.IsEmpty()) return;

  // The user, active and linked to the company (the first by name when the
  // code finds several), with what each group of the program he is in
  // grants; an inactive user, or one not linked to the company, is member of
  // no group and no administrator.
  qryopciones_usuario.Close();
  qryopciones_usuario.SQL.SetText(R"sql(
    select usr.usuarioid, usr.usr_ind_administrador, grd.id_opcion, grd.opcion_visible
      from usuarios usr
     inner join usuario_compania uci on usr.usr_codigo = uci.usr_codigo
      left join grupo_opciones_usuario gou on gou.usuarioid = usr.usuarioid
      left join grupo_opciones gru on gru.id_grupo_opciones = gou.id_grupo_opciones
                                  and gru.companiaid = :companiaid and gru.modulo = :modulo
      left join grupo_opciones_detalle grd on grd.id_grupo_opciones = gru.id_grupo_opciones
     where uci.cia_codigo = :cia_codigo and usr.usr_codigo = :usr_codigo and upper(usr.usr_estado) = 'A'
     order by usr.usr_nombre, usr.usuarioid)sql");
  qryopciones_usuario.ParamByName("companiaid").SetAsInteger(*companiaid);
  qryopciones_usuario.ParamByName("modulo").SetAsString(aModulo);
  qryopciones_usuario.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
  qryopciones_usuario.ParamByName("usr_codigo").SetAsString(usuario);
  qryopciones_usuario.Open();
  const int64_t usuarioid =
      qryopciones_usuario.IsEmpty() ? 0 : qryopciones_usuario.FieldByName("usuarioid").AsInteger();
  const bool administrador = !qryopciones_usuario.IsEmpty() &&
                             qryopciones_usuario.FieldByName("usr_ind_administrador").AsString() == "S";

  // Groups add up: an option shows when any of the user's groups grants it
  // with exactly 'S', whatever order the rows come in.
  std::map<std::string, bool> granted;
  for (qryopciones_usuario.First(); !qryopciones_usuario.Eof(); qryopciones_usuario.Next()) {
    if (qryopciones_usuario.FieldByName("usuarioid").AsInteger() != usuarioid ||
        qryopciones_usuario.FieldByName("id_opcion").IsNull())
      continue;
    bool& g = granted[qryopciones_usuario.FieldByName("id_opcion").AsString()];
    g = g || qryopciones_usuario.FieldByName("opcion_visible").AsString() == "S";
  }
  // The grants are read: a session keeps none of their rows.
  qryopciones_usuario.Close();
  SetVisibility(menu, granted);
  if (administrador) Reveal(menu);
}

void AddDemoOptionGroups(db::Connection& c) {
  auto exec = [&c](const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& params) {
    Query q(&c);
    q.SQL.SetText(sql);
    for (const auto& [name, value] : params) q.ParamByName(name) = value;
    q.ExecSQL();
  };
  const db::Value cia("01"), cajero("CAJERO");
  // "demo" as the sign-in stores a password: each character exclusive-or 0xA5.
  exec(
      "insert into usuarios (usr_codigo, usr_nombre, usr_password, usr_estado, usr_ind_administrador, "
      "usr_ver_costo) values (:usr, 'Cajero de demostración', :pwd, 'A', 'N', 'N')",
      {{"usr", cajero}, {"pwd", db::Value("ÁÀÈÊ")}});
  exec("insert into usuario_compania (usr_codigo, cia_codigo) values (:usr, :cia)",
       {{"usr", cajero}, {"cia", cia}});
  for (const char* loc : {"01", "02"})
    exec(
        "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) select :cia, :usr, loc_codigo "
        "from localidades where cia_codigo = :cia and loc_codigo = :loc",
        {{"cia", cia}, {"usr", cajero}, {"loc", db::Value(loc)}});

  // The cashier's branches, with everything under them.
  const std::set<std::string> caja = {"Facturacin1", "Cuentasporcobrar1", "bCajab1", "Salir1"};
  struct Grupo {
    const char *codigo, *descripcion, *usuario;
    bool todo;
  };
  for (const Grupo& g : {Grupo{"TODO", "Menú completo", "DEMO", true},
                         Grupo{"CAJA", "Caja, ventas y cobros", "CAJERO", false}}) {
    exec(
        "insert into grupo_opciones (companiaid, modulo, codigo, descripcion) values (1, 'BMQLUN', :cod, "
        ":des)",
        {{"cod", db::Value(g.codigo)}, {"des", db::Value(g.descripcion)}});
    Query id(&c);
    id.SQL.SetText(
        "select id_grupo_opciones from grupo_opciones where companiaid = 1 and modulo = 'BMQLUN' "
        "and codigo = :cod");
    id.ParamByName("cod").SetAsString(g.codigo);
    id.Open();
    const db::Value grupo(static_cast<long long>(id.FieldByName("id_grupo_opciones").AsInteger()));
    int item = 0, under = 0;  // under: the level of the granted branch being walked, 0 outside one
    for (const MenuCommand& m : MenuCommands()) {
      if (under && m.level <= under) under = 0;
      if (!under && caja.count(m.name)) under = m.level;
      const bool visible = g.todo || under > 0;
      exec(
          "insert into grupo_opciones_detalle (id_grupo_opciones, item, id_opcion, descripcion_opcion, "
          "opcion_visible) values (:grp, :item, :opc, :des, :vis)",
          {{"grp", grupo},
           {"item", db::Value(static_cast<long long>(++item))},
           {"opc", db::Value(m.name)},
           {"des", db::Value(m.caption)},
           {"vis", db::Value(visible ? "S" : "N")}});
    }
    exec(
        "insert into grupo_opciones_usuario (id_grupo_opciones, usuarioid) select :grp, usuarioid from "
        "usuarios "
        "where usr_codigo = :usr",
        {{"grp", grupo}, {"usr", db::Value(g.usuario)}});
  }
}

std::string TUniMainModule::buscamensaje() {
  std::string result;

  if (gConnectBMQ) {
    // The maker's database is an outside service: when it fails, the banner
    // goes on with the company's own announcements.
    try {
      const DateTime hoy = Hoy(qrybalemo);
      std::string global;  // all or nothing: a failure part way shows none of them
      for (const auto& p : kPrioridades) {
        qrybalemo.Close();
        qrybalemo.SQL.SetText(R"sql(
          select * from mensaje_global
           where estado = 'Activo' and fecha_inicio <= :inicio and fecha_fin >= :fin and prioridad = :prioridad
           order by fecha_inicio, id_mensaje)sql");
        qrybalemo.ParamByName("inicio").SetAsDateTime(hoy);
        qrybalemo.ParamByName("fin").SetAsDateTime(hoy);
        qrybalemo.ParamByName("prioridad").SetAsString(p.nombre);
        qrybalemo.Open();
        global += Span("blue", p, Mensajes(qrybalemo));
      }
      result += global;
    } catch (const std::exception& e) {
      ServerLog(std::string("Banner: the maker's messages cannot be read: ") + e.what());
    }
  }

  // Announcements to everyone and to this user, open-ended or within their
  // dates, of the three priorities at once: each row carries the place of
  // its priority and comes in its order within it.
  std::string orden = "case", prioridades;
  for (size_t i = 0; i < std::size(kPrioridades); ++i) {
    const std::string param = ":prioridad" + std::to_string(i);
    orden += " when prioridad = " + param + " then " + std::to_string(i);
    prioridades += (i ? ", " : "") + param;
  }
  orden += " end orden_prioridad";
  const std::string dePrioridad = "prioridad in (" + prioridades + ")";
  const DateTime hoy = Hoy(qryUtility);
  qryUtility.Close();
  qryUtility.SQL.Clear();
  qryUtility.SQL.Add("select mensaje_interno.*, " + orden + " from mensaje_interno");
  qryUtility.SQL.Add(" where estado = 'Activo' and alcance = 'General' and indefinido = 'S' and " +
                     dePrioridad);
  qryUtility.SQL.Add("union");
  qryUtility.SQL.Add("select mensaje_interno.*, " + orden + " from mensaje_interno");
  qryUtility.SQL.Add(" where estado = 'Activo' and alcance = 'General' and indefinido = 'N'");
  qryUtility.SQL.Add("   and fecha_inicio <= :inicio and fecha_fin >= :fin and " + dePrioridad);
  for (const char* fechas : {"", " and m.fecha_inicio <= :inicio2 and m.fecha_fin >= :fin2"}) {
    qryUtility.SQL.Add("union");
    qryUtility.SQL.Add("select m.*, " + orden + " from mensaje_interno m");
    qryUtility.SQL.Add("       inner join mensaje_interno_detalle d on d.idmensaje = m.idmensaje");
    qryUtility.SQL.Add("       inner join usuarios u on u.usuarioid = d.usuarioid");
    qryUtility.SQL.Add(" where m.estado = 'Activo' and m.alcance = 'Usuario' and m.indefinido = " +
                       std::string(*fechas ? "'N'" : "'S'") + " and u.usr_codigo = :usr_codigo" + fechas +
                       " and " + dePrioridad);
  }
  qryUtility.SQL.Add(" order by orden_prioridad, fecha_inicio, idmensaje");
  for (size_t i = 0; i < std::size(kPrioridades); ++i)
    qryUtility.ParamByName("prioridad" + std::to_string(i)).SetAsString(kPrioridades[i].nombre);
  db::SetParams(qryUtility,
                {{"usr_codigo", gs_usuario}, {"inicio", hoy}, {"fin", hoy}, {"inicio2", hoy}, {"fin2", hoy}});
  qryUtility.Open();
  std::vector<std::string> porPrioridad[std::size(kPrioridades)];
  for (qryUtility.First(); !qryUtility.Eof(); qryUtility.Next()) {
    const auto i = static_cast<size_t>(qryUtility.FieldByName("orden_prioridad").AsInteger());
    if (i < std::size(kPrioridades)) porPrioridad[i].push_back(qryUtility.FieldByName("mensaje").AsString());
  }
  for (size_t i = 0; i < std::size(kPrioridades); ++i)
    result += Span(kPrioridades[i].color, kPrioridades[i], porPrioridad[i]);

  if (result.empty()) return "";
  return "<div id=\"scroll-wrapper\" class=\"scroll-wrapper\"><span class=\"close-btn\" "
         "id=\"close-btn\">\u2716</span>"
         "<div id=\"scroll-text\" class=\"scroll-text\">" +
         result + "</div></div>";
}

bool TUniMainModule::buzon(const std::string& aUsuario) {
  qryComentariosticketusuarios.Close();
  // The help desk is a side service: when it cannot be reached the envelope
  // stays as it is and the menu goes on (the next tick tries again).
  try {
    // A long-idle help-desk link may have dropped: start afresh.
    dbhelpdesk.Disconnect();
    dbhelpdesk.Connect();
    qryComentariosticketusuarios.ParamByName("cia_codigo").SetAsString(gs_cia_codigo);
    qryComentariosticketusuarios.ParamByName("usr_codigo").SetAsString(aUsuario);
    qryComentariosticketusuarios.Open();
    // The rows are read: the link is not held until the next tick.
    dbhelpdesk.Disconnect();
  } catch (const db::DbError& e) {
    ServerLog(std::string("help-desk mailbox: ") + e.what());
    return false;
  }
  return !qryComentariosticketusuarios.IsEmpty();
}

}  // namespace balemo::core
