#include "masterdata/customersheet.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace balemo::masterdata {

const char* const kClausulaCredito =
    "CLAUSULA DE APROBACION DE ACCESO A INFORMACIONES CREDITICEAS: Quien suscribe y firma la presente "
    "solicitud me comprometo y obligo a cumplir la presente clausura mediante la cual nombre_compania o la "
    "persona que esta autorize a hacerlo, pueda realizar todo tipo de investigaciones necesarias ante las "
    "entidades que brinden dichos servicios, para obtener informacion acerca de la conducta moral, "
    "historial, comercial y solvencia economica respecto a nuestra empresa o persona, asi como de cualquier "
    "otra informacion que trascienda o sea divulgada con o sin el consentimiento de esta, y los efectos que "
    "produzca. Reconociendo ademas, que dicha autorizacion es limitada e irrevocable, mientras no se "
    "produzca el saldo de la deuda que contraigo, sin que con ello incurra nombre_compania o su "
    "representante en responsabilidad civil o penal, el entendido de que esta solicitud de credito pasara "
    "a formar parte del contrato o facturas que intervengan entre partes.";

namespace {

using report::Band;

// Caption and value label pairs, two columns of them, a row each 4.5 mm.
double Pairs(Band& b, double top, double left,
             std::initializer_list<std::pair<const char*, const char*>> pairs, double labelWidth = 28,
             double valueWidth = 62) {
  for (auto [caption, name] : pairs) {
    b.AddLabel(caption, left, top, labelWidth, 4.5).Bold();
    b.AddLabel("", left + labelWidth, top, valueWidth, 4.5).Name(std::string("v_") + name);
    top += 4.5;
  }
  return top;
}

}  // namespace

std::unique_ptr<report::Report> CustomerSheet(report::RowSource& rows, report::RowSource& comerciales) {
  auto r = std::make_unique<report::Report>();
  r->name = "hojacliente";
  r->page = report::PageSetup::Letter();
  r->SetData(&rows);

  // The customer's block prints once, above the reference lines: in the title,
  // where the commercial references can list under it.
  Band& h = r->title;
  h.AddLabel("", 0, 0, 203, 6).Name("v_loc_descripcion").Center().Bold().Size(12);
  h.AddLabel("DATOS PERSONALES", 0, 8, 203, 5).Bold().Size(10);
  const double left = Pairs(h, 14, 0,
                            {{"Codigo:", "clt_codigo"},
                             {"Nombre:", "clt_nombres"},
                             {"Apellidos:", "clt_apellidos"},
                             {"Apodo:", "clt_apodo"},
                             {"Cedula:", "clt_cedula"},
                             {"Direccion:", "clt_direccion"},
                             {"Telefono:", "clt_telefono"},
                             {"Proximo a:", "clt_descripcion"},
                             {"Tiempo Viviendo:", "clt_tiempo_viviendo"},
                             {"Casa:", "casa"},
                             {"Cobrador:", "cobrador"}});
  const double right = Pairs(h, 14, 100,
                             {{"Trabajo:", "tra_descripcion"},
                              {"Direccion:", "tra_direccion"},
                              {"Puesto:", "tra_puesto"},
                              {"Tiempo:", "tra_tiempo"},
                              {"Sueldo:", "tra_sueldo"},
                              {"Tel. Trabajo", "tra_telefono1"},
                              {"Jefe Inmediato", "tra_supervisor_inmediato"}});
  double top = std::max(left, right) + 3;
  h.AddLabel("REFERENCIAS COMERCIALES", 0, top, 120, 5).Bold().Size(10);
  report::Report& sub = h.AddSubReport(top + 6);
  h.elements.back()->name = "comerciales";
  sub.SetData(&comerciales);
  sub.pageHeader.height = 0;
  sub.title.height = 5;
  sub.title.AddLabel("Empresa", 0, 0, 90, 5).Bold();
  sub.title.AddLabel("Limite Crédito", 90, 0, 40, 5).Bold().Right();
  sub.title.AddLabel("Telefono", 135, 0, 50, 5).Bold();
  sub.detail.height = 4.5;
  sub.detail.AddField("rcl_nombre", 0, 0, 90, 4.5);
  sub.detail.AddField("rcl_limite_credito", 90, 0, 40, 4.5).Mask("##,###,##0.00").Right();
  sub.detail.AddField("rcl_telefono", 135, 0, 50, 4.5);
  sub.summary.height = 6;
  sub.summary.AddLabel("REFERENCIAS PERSONALES", 0, 1, 120, 5).Bold().Size(10);
  // Without commercial references the block carries the heading itself.
  h.AddLabel("REFERENCIAS PERSONALES", 0, top + 8, 120, 5).Name("encabezado_personales").Bold().Size(10);
  h.AddSystem(report::SystemValue::PrintDateTime, 120, top + 14, 50, 4.5);
  h.AddLabel("", 170, top + 14, 33, 4.5).Name("v_usuario");

  Band& d = r->detail;
  d.AddLabel("Referencia:", 0, 0, 22, 4.5).Bold();
  d.AddField("rcl_nombre", 22, 0, 75, 4.5);
  d.AddLabel("Direccion:", 100, 0, 20, 4.5).Bold();
  d.AddField("rcl_direccion", 120, 0, 83, 4.5);
  d.AddLabel("Trabajo:", 0, 4.5, 22, 4.5).Bold();
  d.AddField("rcl_lugar_trabajo", 22, 4.5, 75, 4.5);
  d.AddLabel("Parentesco:", 100, 4.5, 20, 4.5).Bold();
  d.AddField("rcl_parentesco", 120, 4.5, 35, 4.5);
  d.AddLabel("Telefono:", 155, 4.5, 18, 4.5).Bold();
  d.AddField("rcl_telefono", 173, 4.5, 30, 4.5);

  Band& s = r->summary;
  s.AddLabel("DATOS ESPOSO (A)", 0, 2, 100, 5).Bold().Size(10);
  Pairs(s, 8, 0,
        {{"Nombre:", "clc_nombres"},
         {"Apellidos:", "clc_apellidos"},
         {"Apodo:", "clc_apodo"},
         {"Direccion:", "clc_direccion"},
         {"Anos Casados:", "clc_tiempo_casados"},
         {"Hijos:", "clc_hijos"},
         {"Trabajo:", "clc_lugar_trabajo"},
         {"Tel. Trabajo:", "clc_telefono_trabajo"},
         {"Direccion:", "clc_direccion_trabajo"},
         {"Teléfono:", "clc_telefono"}});
  s.AddLabel("CODEUDOR", 100, 2, 100, 5).Bold().Size(10);
  const double codeudor = Pairs(s, 8, 100,
                                {{"Nombre:", "fcl_nombre"},
                                 {"Apodo:", "fcl_apodo"},
                                 {"Cédula:", "fcl_cedula"},
                                 {"Direccion:", "fcl_direccion"},
                                 {"Próximo a:", "fcl_descripcion_direccion"},
                                 {"Tiempo Viviendo:", "fcl_tiempo_viviendo"},
                                 {"Tel. Casa:", "fcl_telefono"},
                                 {"Trabajo:", "fcl_lugar_trabajo"},
                                 {"Tel. Trabajo:", "fcl_telefono_trabajo"},
                                 {"Puesto:", "fcl_puesto"},
                                 {"Salario:", "fcl_sueldo"},
                                 {"Tiempo Empresa:", "fcl_tiempo_empresa"}});
  double firmas = codeudor + 14;
  double x = 0;
  for (const char* firma : {"Codeudor", "Aprobado por", "Comprador (a)", "Esposo(a)", "Revisado por"}) {
    s.AddLine(x, firmas, 36);
    s.AddLabel(firma, x, firmas + 1, 36, 4.5).Center();
    x += 41;
  }
  s.AddLabel("", 0, firmas + 10, 203, 4.5).Name("clausula").Wrap().Size(7);
  return r;
}

}  // namespace balemo::masterdata
