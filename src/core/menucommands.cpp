#include "core/menucommands.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"

namespace balemo::core {

namespace {

// Only the two entry types the company's inventory parameters name for
// seizures and for voluntary deliveries.
std::string SeizureTypes(const TUniMainModule& m) {
  const std::string cia = db::QuotedStr(m.gs_cia_codigo);
  return "and tdo_tipo = 'AJ' and tdo_entrada_salida = 'E'"
         " and tdo_codigo in (select p.tdo_incaute"
         " from parametros_inv p where p.cia_codigo = " +
         cia +
         " union "
         "select p.tdo_entrega_voluntaria"
         " from parametros_inv p where p.cia_codigo = " +
         cia + ")";
}

// clang-format off
const std::vector<MenuCommand> kCommands = {
    {"bEstadsticasdeventasb1", "<b>Estadísticas</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Ventas1", "Ventas", 2, "fconsultaestadisticasdeventas", OpenMode::Show, false, false, {}},
    {"Comparativodeingresos1", "Comparativo de ingresos", 2, "fcomparativoingresos", OpenMode::Show, false, false, {}},
    {"Cobros1", "Ingresos", 2, "fconsultaestadisticasdecobros", OpenMode::Show, false, false, {}},
    {"Inventario3", "Inventario", 2, "festadisticasdeinventario", OpenMode::Show, false, false, {.gsCondicion = ""}},
    {"Inventario2", "Productos mas vendidos", 2, "fconsultaestadisticasdeinventario", OpenMode::Show, false, false, {}},
    {"Productosdelentomovimiento1", "Productos sin ventas", 2, "fconsultaestadisticalentomovimiento", OpenMode::Show, false, false, {}},
    {"Comparativodeventas1", "Comparativo de ventas", 2, "fcomparativoventas", OpenMode::Show, false, true, {}},
    {"Comparativodeventasporlineas1", "Comparativo de ventas por lineas", 2, "fcomparativoventasporlineas", OpenMode::Show, false, true, {}},
    {"Carteradecrdito1", "Cartera de crédito", 2, "festadisticadecartera", OpenMode::Show, false, false, {}},
    {"Comparativodecobros1", "Comparativo de cobros", 2, "fcomparativocobros", OpenMode::Show, false, false, {}},
    {"Productosyservicios3", "Productos y servicios", 2, "farticulos", OpenMode::Show, false, false, {}},
    {"Configuracin2", "<b>Configuración</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Vendedores1", "Vendedores", 2, "fvendedores", OpenMode::Show, false, false, {}},
    {"Cobradores1", "Cobradores", 2, "fcobradores", OpenMode::Show, false, false, {}},
    {"Formasdepago1", "Formas de pago", 2, "fformasdepago", OpenMode::Show, false, false, {}},
    {"Condicionesdepago1", "Condiciones de pago", 2, "fcondicionesdepago", OpenMode::Show, false, false, {}},
    {"Comprobantesfiscales1", "Comprobantes fiscales", 2, "fcomprobantesfiscales", OpenMode::Modal, false, false, {}},
    {"Clasesdedocumentos1", "Clases de documentos", 2, "fclasesdedocumentos", OpenMode::Modal, false, false, {}},
    {"Conceptosdeanulacin1", "Conceptos de anulación", 2, "fconceptosdeanulacion", OpenMode::Show, false, false, {}},
    {"Conceptosdedbitosycrditos1", "Conceptos de débitos y créditos", 2, "fconceptosdebitoscreditos", OpenMode::Show, false, false, {}},
    {"Cajs1", "Cajas", 2, "fcajas", OpenMode::Show, false, false, {}},
    {"Conceptosdedesembolsos1", "Conceptos de desembolsos", 2, "fconceptosdesembolsos", OpenMode::Show, false, false, {}},
    {"Suplidores2", "<b>Suplidores</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"iposdesuplidores1", "Tipos de suplidores", 2, "ftipossuplidores", OpenMode::Show, false, false, {}},
    {"Maestrodesuplidores1", "Definición de suplidores", 2, "fsuplidores", OpenMode::Show, false, false, {}},
    {"Inventario1", "<b>Inventario", 1, nullptr, OpenMode::None, false, false, {}},
    {"Definicin1", "<b>Definición</b>", 2, nullptr, OpenMode::None, false, false, {}},
    {"Almacenes1", "Almacenes", 3, "falmacenes", OpenMode::Show, false, false, {}},
    {"Unidadesdemedidas1", "Unidades de medidas", 3, "funidadesmedidas", OpenMode::Show, false, false, {}},
    {"LineasySublineas1", "Lineas y sublineas", 3, "flineassublineas", OpenMode::Show, false, false, {}},
    {"MarcasyModelos1", "Marcas y modelos", 3, "fmarcasmodelos", OpenMode::Show, false, false, {}},
    {"Productosyservicios1", "Productos y servicios", 3, "farticulos", OpenMode::Show, false, false, {}},
    {"Ofertasdeventas1", "Ofertas", 3, "fofertas", OpenMode::Show, false, false, {}},
    {"Procesos1", "<b>Procesos</b>", 2, nullptr, OpenMode::None, false, false, {}},
    {"Requisicindemercanca1", "Requisición de mercancía", 3, "frequisiciondeinventario", OpenMode::Show, false, false, {}},
    {"ransferencias1", "Transferencias de inventario", 3, "ftransferenciadeinventario", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'TR'"}},
    {"ransferenciaporreevaluacin1", "Transferencia por reevaluación", 3, "ftransferenciadeinventarioporreevaluacion", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'TR'"}},
    {"Divisindeproductos1", "División de productos", 3, "fdivisiondeproductos", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'TR' and tdo_entrada_salida = 'E'"}},
    {"Entradaporincaute1", "Incautes y entregas voluntarias", 3, "fentradaporincaute", OpenMode::Show, false, false, {.gsCondicion = "", .gsTdoTipo = "aje", .tiposDocumentos = &SeizureTypes}},
    {"Entradasdeinventario1", "Entradas de productos", 3, "fajustesdeinventario", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'AJ' and tdo_entrada_salida = 'E'", .gsTdoTipo = "aje"}},
    {"Salidasdeproductos1", "Salidas de productos", 3, "fajustesdeinventario", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'AJ' and tdo_entrada_salida = 'S'", .gsTdoTipo = "ajs"}},
    {"Inventariofsico1", "Inventario físico", 3, "fconteofisico", OpenMode::Show, false, false, {}},
    {"Cambiodecosto1", "Cambio de costo", 3, "fajustedecosto", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = ""}},
    {"Cambiodeprecios1", "Cambio de precios", 3, "fajustedeprecios", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = ""}},
    {"Consultas1", "<b>Consultas</b>", 2, nullptr, OpenMode::None, false, false, {}},
    {"Productosyservicios2", "Existencias, precios y costos", 3, "fconsultaexistenciasprecioscostos", OpenMode::Show, false, false, {.gsCondicion = ""}},
    {"Ordenesdecompras2", "Existencias, precios y costos vendedores", 3, "fconsultaexistenciasprecioscostosvendedores", OpenMode::Show, false, false, {}},
    {"Reportes1", "<b>Reportes</b>", 2, nullptr, OpenMode::None, false, false, {}},
    {"Entradasysalidasdeproductos2", "Entradas y salidas", 3, "freportetransaccionesinventario", OpenMode::Show, false, false, {.gsCondicion = "ajuste", .gsCondicionTiposDocumentos = "and tdo_tipo = 'AJ'"}},
    {"ransferencias3", "Transferencias", 3, "freportetransaccionesinventario", OpenMode::Show, false, false, {.gsCondicion = "transferencia", .gsCondicionTiposDocumentos = "and tdo_tipo = 'TR'"}},
    {"Inventarioactual1", "Inventario actual", 3, "freporteinventarioactual", OpenMode::Show, false, false, {}},
    {"Movimientosporproductos1", "Movimientos por productos", 3, "freportemovimientosporproductos", OpenMode::Show, false, false, {}},
    {"Existenciasyprecios1", "Existencias y precios", 3, "freporteexistenciayprecio", OpenMode::Show, false, false, {}},
    {"Existenciaspreciosycostos1", "Existencias, precios y costos", 3, "freporteexistenciapreciocosto", OpenMode::Show, false, false, {}},
    {"Existenciasycosotos1", "Existencias y costos para vendedores", 3, "freporteexistenciaycostovendedores", OpenMode::Show, false, false, {}},
    {"Productosenpuntodereorden1", "Productos y servicios", 3, "freportedeproductos", OpenMode::Show, false, false, {}},
    {"Lineasysublineas2", "Lineas y sublineas", 3, "freportedelineas", OpenMode::Show, false, false, {}},
    {"Marcasymodelos2", "Marcas y modelos", 3, "freportedemarcas", OpenMode::Show, false, false, {}},
    {"Comparativofsicoyperrpetuo1", "Comparativo físico y perpetuo", 3, "fcomparativofisicoperpetuo", OpenMode::Show, false, false, {}},
    {"bCompras1", "<b>Compras", 1, nullptr, OpenMode::None, false, false, {}},
    {"Pedidosugerido1", "Pedido sugerido", 2, "fpedidosugerido", OpenMode::Show, false, false, {}},
    {"Ordenesdecompras1", "Ordenes de compras", 2, "fordenesdecompras", OpenMode::Show, false, false, {}},
    {"Compras1", "Compras", 2, "fcomprasavanzada", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'CO'"}},
    {"Devolucionesdecompras1", "Devoluciones de compras", 2, "fdevoluciondecompra", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'CO'"}},
    {"bReportes4", "<b>Reportes", 2, nullptr, OpenMode::None, false, false, {}},
    {"Requisiciones2", "Ordenes de compras", 3, "freporteordenesdecompras", OpenMode::Show, false, false, {.gsCondicion = "", .gsCondicionTiposDocumentos = "and tdo_tipo = 'OC'", .gsTdoTipo = ""}},
    {"Compras5", "Compras", 3, "freportetransaccionesinventario", OpenMode::Show, false, false, {.gsCondicion = "compra", .gsCondicionTiposDocumentos = "and tdo_tipo = 'CO'"}},
    {"bClientesb1", "<b>Clientes</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"iposdeclientes1", "Tipos de clientes", 2, "ftiposclientes", OpenMode::Show, false, false, {}},
    {"Gruposdeclientes1", "Grupos de clientes", 2, "fgruposclientes", OpenMode::Show, false, false, {}},
    {"Statusdeclientes1", "Status de clientes", 2, "fstatusclientes", OpenMode::Show, false, false, {}},
    {"Clasificacindeclientes1", "Clasificación de clientes", 2, "fclasificacionclientes", OpenMode::Show, false, false, {}},
    {"ProvinciasPubles1", "Provincias-Pueblos", 2, "fprovinciaspueblos", OpenMode::Show, false, false, {}},
    {"Maestradeclientes1", "Maestra de clientes", 2, "fclientes", OpenMode::Show, false, false, {}},
    {"Solicituddecambiodedatos1", "Solicitud de cambio de datos", 2, "fsolicitudcambiodatosclientes", OpenMode::Show, false, false, {}},
    {"Solicituddecrditos1", "<b>Solicitudes de créditos</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Registrodesolicituddecrdito1", "Registro de solicitudes de créditos", 2, "fsolicituddecredito", OpenMode::Show, false, false, {}},
    {"Consultadesolicitudedecrdito1", "Consulta de solicitudes de créditos", 2, "fautorizacionsolicitudesdecreditos", OpenMode::Show, false, false, {.gsProceso = "Consulta"}},
    {"Facturacin1", "<b>Ventas y devoluciones</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Facturacin2", "Facturación", 2, "ffacturacion", OpenMode::Modal, false, false, {}},
    {"Reportes2", "<b>Reportes", 2, nullptr, OpenMode::None, false, false, {}},
    {"Ventas2", "Ventas", 3, "fr_ventas", OpenMode::Show, false, false, {}},
    {"Ventasporvendedores1", "Ventas por vendedores", 3, "fr_ventasporvendedores", OpenMode::Show, false, false, {}},
    {"Ventasporproductos1", "Ventas por productos", 3, "fr_ventasporproductos", OpenMode::Show, false, false, {}},
    {"Comisinporventas1", "Comisión por ventas", 3, "fr_comisionporventas", OpenMode::Show, false, false, {}},
    {"bRecibosydesembolsosb1", "<b>Recibos y desembolsos</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Inicialesyapartados1", "Iniciales y apartados", 2, nullptr, OpenMode::None, false, false, {}},
    {"Abonoysaldoacuenta1", "Abono y saldo a cuenta", 2, nullptr, OpenMode::None, false, false, {}},
    {"bOtrosingresos1", "Otros ingresos", 2, "fdesembolsosotrosingresos", OpenMode::Modal, false, false, {.gsCondicion = "Otros ingresos", .gsCondicionTiposDocumentos = "and tdo_tipo = 'OI'"}},
    {"Desembolsosdecaja1", "Desembolsos", 2, "fdesembolsosotrosingresos", OpenMode::Modal, false, false, {.gsCondicion = "Desembolsos de caja", .gsCondicionTiposDocumentos = "and tdo_tipo = 'DV' and tdo_ind_cuadre_caja = 'S' and tdo_afecta_cxc = 'N' and tdo_afecta_existencia = 'N'"}},
    {"bReportes3", "<b>Reportes", 2, nullptr, OpenMode::None, false, false, {}},
    {"Recibosdeingresos4", "Recibos (Iniciales, apartados, abono, saldo a cuenta)", 3, nullptr, OpenMode::None, false, false, {}},
    {"Desembolsosyotrosingresos1", "Otros ingresos y desembolsos", 3, "freportedesembolsos", OpenMode::Show, false, false, {}},
    {"Cuentasporcobrar1", "<b>Cuentas por cobrar</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Consultas2", "<b>Consultas", 2, nullptr, OpenMode::None, false, false, {}},
    {"Cuentasporcobrar2", "Cuentas por cobrar", 3, "fconsultacuentasporcobrar", OpenMode::Show, false, false, {}},
    {"bReportes1", "<b>Reportes", 2, nullptr, OpenMode::None, false, false, {}},
    {"Recibosdecobradores1", "Recibos de cobradores", 3, "fr_recibosdecobradores", OpenMode::Show, false, false, {}},
    {"Antiguedaddesaldos1", "Antiguedad de saldos", 3, "fr_antiguedadsaldoscxc", OpenMode::Show, false, false, {}},
    {"bCajab1", "<b>Caja</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Abrircaja1", "Apertura de caja", 2, "fabrircaja", OpenMode::Modal, false, false, {}},
    {"Cierredecaja1", "Cierre de caja", 2, nullptr, OpenMode::None, false, false, {}},
    {"bReportes2", "<b>Reportes</b>", 2, nullptr, OpenMode::None, false, false, {}},
    {"Cuadredecaja2", "Cuadre de caja", 3, nullptr, OpenMode::None, false, false, {}},
    {"Monitoreo1", "<b>Monitoreo</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Solicitudesdecrditos3", "Solicitudes de créditos", 2, "fmonitoreoscr", OpenMode::Show, false, false, {.gbMonitoreoSCR = true}},
    {"Recibosdeingresos3", "Recibos de ingresos", 2, "fmonitoreorecibosingresos", OpenMode::Show, false, false, {}},
    {"UniMenuItem91", "<b style=\"color:blue\">Autorizaciones</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Solicituddecambiodedatos2", "Solicitud de cambio de datos", 2, "fsolicitudcambiodatosclientes", OpenMode::Modal, false, false, {.gbAutorizarTrs = true, .gbanulartrs = false}},
    {"Ordenesdecompras3", "Ordenes de compras", 2, "fautorizacionordenesdecompras", OpenMode::Modal, true, false, {.gsProceso = "Autorización"}},
    {"Compras3", "Compras", 2, "fautorizaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Autorización", .gsCondicion = "compra"}},
    {"Devolucionesdecompras3", "Devoluciones de compras", 2, "fautorizaciondevolucionescompras", OpenMode::Modal, true, false, {.gsProceso = "Autorización", .gsCondicion = "devolucioncompra"}},
    {"ransferenciasdeinventarios1", "Transferencias de inventarios", 2, "fautorizaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Autorización", .gsCondicion = "transferencia"}},
    {"Entradasdeinventario2", "Entradas de productos", 2, "fautorizaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Autorización", .gsCondicion = "ajusteentrada"}},
    {"Salidasdeproductos2", "Salidas de productos", 2, "fautorizaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Autorización", .gsCondicion = "ajustesalida"}},
    {"Inventariofsico2", "Inventario físico", 2, "fautorizacioninventariofisico", OpenMode::Modal, true, false, {.gsProceso = "Autorización"}},
    {"Cambiodecostos1", "Cambio de costos", 2, "fautorizaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Autorización", .gsCondicion = "ajustecosto"}},
    {"Solicitudesdecrditos1", "Solicitudes de créditos", 2, "fautorizacionsolicitudesdecreditos", OpenMode::Modal, true, false, {.gsProceso = "Autorización"}},
    {"Recibosdeingresos1", "Recibos de ingresos", 2, "fautorizacionrecibosdeingresos", OpenMode::Modal, true, false, {.gsProceso = "Autorización"}},
    {"NCyNDaclientes1", "Notas de créditos y débitos a clientes", 2, "fautorizacionncndclientes", OpenMode::Modal, true, false, {.gsProceso = "Autorización"}},
    {"Acuerdosdepagoreclasificacindecxc1", "Acuerdos - reclasificación de cxc", 2, "fautorizacionacuerdosdepago", OpenMode::Modal, true, false, {.gsProceso = "Autorización"}},
    {"Facturas1", "Facturas", 2, "fautorizacionfacturas", OpenMode::Modal, false, false, {.gsProceso = "Autorización"}},
    {"Devolucionesdefacturas1", "Devoluciones de facturas", 2, "fautorizaciondevolucionesdefacturas", OpenMode::Modal, false, false, {.gsProceso = "Autorización"}},
    {"Desembolsosdecaja2", "Desembolsos y otros ingresos", 2, "fautorizardesembolsos", OpenMode::Modal, false, false, {.gbAutorizarTrs = true, .gbanulartrs = false}},
    {"Reimpresin1", "Reimpresión", 2, "fautorizarreimpresion", OpenMode::Modal, false, false, {}},
    {"UniMenuItem95", "<b style=\"color:red\">Anulaciones</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Solicituddecambiodedatos3", "Solicitud de cambio de datos", 2, "fsolicitudcambiodatosclientes", OpenMode::Modal, false, false, {.gbAutorizarTrs = false, .gbanulartrs = true}},
    {"Ordenesdecompras4", "Ordenes de compras", 2, "fautorizacionordenesdecompras", OpenMode::Modal, true, false, {.gsProceso = "Anulación"}},
    {"Compras4", "Compras", 2, "fanulaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Anulación", .gsCondicion = "compra"}},
    {"Devolucionesdecompras4", "Devoluciones de compras", 2, "fautorizaciondevolucionescompras", OpenMode::Modal, true, false, {.gsProceso = "Anulación", .gsCondicion = "devolucioncompra"}},
    {"ransferenciasdeinventario1", "Transferencias de inventario", 2, "fanulaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Anulación", .gsCondicion = "transferencia"}},
    {"Entradasdeproductos1", "Entradas de productos", 2, "fanulaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Anulación", .gsCondicion = "ajusteentrada"}},
    {"Salidasdeproductos3", "Salidas de productos", 2, "fanulaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Anulación", .gsCondicion = "ajustesalida"}},
    {"Inventariofsico3", "Inventario físico", 2, "fautorizacioninventariofisico", OpenMode::Modal, true, false, {.gsProceso = "Anulación"}},
    {"Cambiodecostos2", "Cambio de costos", 2, "fanulaciontransaccionesinventario", OpenMode::Modal, true, false, {.gsProceso = "Anulación", .gsCondicion = "ajustecosto"}},
    {"Solicitudesdecrditos2", "Solicitudes de créditos", 2, "fautorizacionsolicitudesdecreditos", OpenMode::Modal, true, false, {.gsProceso = "Anulación"}},
    {"Recibosdeingresos2", "Recibos de ingresos", 2, "fanulacionrecibosdeingresos", OpenMode::Modal, true, false, {.gsProceso = "Anulación"}},
    {"Notasdedbitosycrditosaclientes1", "Notas de créditos y débitos a clientes", 2, "fautorizacionncndclientes", OpenMode::Modal, true, false, {.gsProceso = "Anulación"}},
    {"Acuerdosreclasificacindecxc1", "Acuerdos - reclasificación de cxc", 2, "fautorizacionacuerdosdepago", OpenMode::Modal, true, false, {.gsProceso = "Anulación"}},
    {"Facturas2", "Facturas", 2, "fautorizacionfacturas", OpenMode::Modal, false, false, {.gsProceso = "Anulación"}},
    {"Devolucionesdefacturas2", "Devoluciones de facturas", 2, "fautorizaciondevolucionesdefacturas", OpenMode::Modal, false, false, {.gsProceso = "Anulación"}},
    {"Desembolsosyotrosingresos2", "Desembolsos y otros ingresos", 2, "fautorizardesembolsos", OpenMode::Modal, false, false, {.gbAutorizarTrs = false, .gbanulartrs = true}},
    {"bstylecolorblueDesAutorizacionesb1", "<b style=\"color:orange\">DesActualizaciones</b>", 1, nullptr, OpenMode::None, false, false, {}},
    {"Compras2", "Compras", 2, nullptr, OpenMode::None, false, false, {}},
    {"Factruas1", "Facturas", 2, "fdesactualizacionfacturas", OpenMode::Modal, false, false, {}},
    {"Recibosnotasdecr1", "Recibos de ingresos, notas de créditos y débitos", 2, "fdesactualizaciontrscxc", OpenMode::Modal, false, false, {}},
    {"DesembolsosdeCaja3", "Desembolsos de Caja", 2, nullptr, OpenMode::None, false, false, {}},
    {"Notasdecrditosydbitosasuplidores1", "Notas de créditos y débitos a suplidores", 2, nullptr, OpenMode::None, false, false, {}},
    {"Desembolsosdecaja4", "Desembolsos de caja", 2, nullptr, OpenMode::None, false, false, {}},
    {"Usuariosygrupos1", "<b>Accesos por usuarios [web]</b>", 1, "fusuariosygrupos", OpenMode::Modal, false, false, {}},
    {"bUsuariosygruposEscritoriob1", "<b>Accesos por usuarios [Escritorio]</b>", 1, "fusuariosygruposCS", OpenMode::Modal, false, false, {}},
    {"bUsuariosb1", "<b>Usuarios</b>", 1, "fusuarios", OpenMode::Show, false, false, {}},
    {"Salir1", "<b>Salir</b>", 1, nullptr, OpenMode::SignOut, false, false, {}},
};
// clang-format on

// Forms opened from the menu form itself rather than from an item, and the
// forms whose commands hang on no item (kept reachable for a later item).
const char* const kOtherTargets[] = {"fcambiocompania",           "fnotasdeclientes",
                                     "freportescontables",        "freportescontablescomparativos",
                                     "fcierredecuentasporcobrar", "fcierredeinventario"};

std::mutex gTargetsMutex;
std::map<std::string, FormOpener>& Targets() {
  static std::map<std::string, FormOpener> targets;
  return targets;
}
std::map<std::string, std::function<void()>>& Monitors() {
  static std::map<std::string, std::function<void()>> monitors;
  return monitors;
}

const TMenuItem* Find(const TMenuItem& item, const std::string& name, std::vector<const TMenuItem*>& path) {
  path.push_back(&item);
  if (item.Name == name) return &item;
  for (const auto& child : item.Items)
    if (const TMenuItem* found = Find(child, name, path)) return found;
  path.pop_back();
  return nullptr;
}

}  // namespace

const std::vector<MenuCommand>& MenuCommands() { return kCommands; }

const MenuCommand* FindMenuCommand(const std::string& name) {
  for (const auto& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

TMenuItem BuildMainMenu() {
  TMenuItem root;
  root.Name = "menu111";
  // The open header of each level, as the table lists items under their header.
  std::vector<TMenuItem*> open{&root};
  for (const auto& c : kCommands) {
    open.resize(static_cast<size_t>(c.level));
    TMenuItem* parent = open.back();
    parent->Items.push_back(TMenuItem{c.name, c.caption, true, {}});
    // Safe: the parent's vector is not touched again until this level closes.
    open.push_back(&parent->Items.back());
  }
  return root;
}

const TMenuItem* FindMenuItem(const TMenuItem& root, const std::string& name,
                              std::vector<const TMenuItem*>* path) {
  std::vector<const TMenuItem*> local;
  const TMenuItem* found = Find(root, name, path ? *path : local);
  return found;
}

bool MenuItemReachable(const TMenuItem& root, const std::string& name) {
  std::vector<const TMenuItem*> path;
  if (!FindMenuItem(root, name, &path)) return false;
  for (const TMenuItem* item : path)
    if (!item->Visible) return false;
  return true;
}

void ApplyHandOver(const HandOver& h, TUniMainModule& m) {
  if (h.gsProceso) m.gsProceso = *h.gsProceso;
  if (h.gsCondicion) m.gsCondicion = *h.gsCondicion;
  if (h.gsCondicionTiposDocumentos) m.gsCondicionTiposDocumentos = *h.gsCondicionTiposDocumentos;
  if (h.tiposDocumentos) m.gsCondicionTiposDocumentos = h.tiposDocumentos(m);
  if (h.gsTdoTipo) m.gsTdoTipo = *h.gsTdoTipo;
  if (h.gbAutorizarTrs) m.gbAutorizarTrs = *h.gbAutorizarTrs;
  if (h.gbanulartrs) m.gbanulartrs = *h.gbanulartrs;
  if (h.gbMonitoreoSCR) m.gbMonitoreoSCR = *h.gbMonitoreoSCR;
}

bool IsKnownMenuTarget(const std::string& accessor) {
  for (const auto& c : kCommands)
    if (c.target && accessor == c.target) return true;
  for (const char* t : kOtherTargets)
    if (accessor == t) return true;
  return false;
}

void RegisterMenuTarget(const std::string& accessor, FormOpener open) {
  if (!IsKnownMenuTarget(accessor))
    throw std::logic_error("No menu command opens a form named \"" + accessor + "\"");
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Targets()[accessor] = std::move(open);
}

void UnregisterMenuTarget(const std::string& accessor) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Targets().erase(accessor);
}

FormOpener FindMenuTarget(const std::string& accessor) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  auto it = Targets().find(accessor);
  return it == Targets().end() ? FormOpener() : it->second;
}

void RegisterMonitorRefresh(const std::string& accessor, std::function<void()> refresh) {
  if (accessor != "fmonitoreoscr" && accessor != "fmonitoreorecibosingresos")
    throw std::logic_error("The menu timer drives no monitor named \"" + accessor + "\"");
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Monitors()[accessor] = std::move(refresh);
}

void UnregisterMonitorRefresh(const std::string& accessor) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Monitors().erase(accessor);
}

std::function<void()> FindMonitorRefresh(const std::string& accessor) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  auto it = Monitors().find(accessor);
  return it == Monitors().end() ? std::function<void()>() : it->second;
}

}  // namespace balemo::core
