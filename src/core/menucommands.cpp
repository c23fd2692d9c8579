/*
 * Holds the main menu as one ordered table and answers what is asked of it: which row a name
 * stands for, what tree of items the rows make, and which form a row opens. BuildMainMenu makes
 * the tree from the constant table and hands it to the caller, whose Visible flags then decide
 * what can be reached. Form openers are registered in a shared map under the accessor a row names,
 * and monitors' refresh functions in a second one; one mutex guards both. Lookups return copies,
 * to be run outside the lock, and find only what was registered before.
 */
#include "core/menucommands.h"

#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "core/uunimainmodule.h"
#include "platform/util/names.h"

namespace balemo::core {

namespace {

// clang-format off
const std::vector<MenuCommand> kCommands = {
    {.name = "bEstadsticasdeventasb1", .caption = "<b>Estadísticas</b>", .level = 1},
    {.name = "Ventas1", .caption = "Ventas", .level = 2, .target = "fconsultaestadisticasdeventas", .mode = OpenMode::Show},
    {.name = "Comparativodeingresos1", .caption = "Comparativo de ingresos", .level = 2, .target = "fcomparativoingresos", .mode = OpenMode::Show},
    {.name = "Cobros1", .caption = "Ingresos", .level = 2, .target = "fconsultaestadisticasdecobros", .mode = OpenMode::Show},
    {.name = "Inventario3", .caption = "Inventario", .level = 2, .target = "festadisticasdeinventario", .mode = OpenMode::Show},
    {.name = "Inventario2", .caption = "Productos mas vendidos", .level = 2, .target = "fconsultaestadisticasdeinventario", .mode = OpenMode::Show},
    {.name = "Productosdelentomovimiento1", .caption = "Productos sin ventas", .level = 2, .target = "fconsultaestadisticalentomovimiento", .mode = OpenMode::Show},
    {.name = "Comparativodeventas1", .caption = "Comparativo de ventas", .level = 2, .target = "fcomparativoventas", .mode = OpenMode::Show, .collapse = true},
    {.name = "Comparativodeventasporlineas1", .caption = "Comparativo de ventas por lineas", .level = 2, .target = "fcomparativoventasporlineas", .mode = OpenMode::Show, .collapse = true},
    {.name = "Carteradecrdito1", .caption = "Cartera de crédito", .level = 2, .target = "festadisticadecartera", .mode = OpenMode::Show},
    {.name = "Comparativodecobros1", .caption = "Comparativo de cobros", .level = 2, .target = "fcomparativocobros", .mode = OpenMode::Show},
    {.name = "Productosyservicios3", .caption = "Productos y servicios", .level = 2, .target = "farticulos", .mode = OpenMode::Show},
    {.name = "bReportescontablesb1", .caption = "<b>Reportes contables</b>", .level = 2, .rightsOf = "Comparativodeingresos1"},
    {.name = "Reportescontables1", .caption = "Reportes preconfigurados", .level = 3, .target = "freportescontables", .mode = OpenMode::Show, .rightsOf = "Comparativodeingresos1"},
    {.name = "Reportescontablescomparativos1", .caption = "Reportes preconfigurados por mes", .level = 3, .target = "freportescontablescomparativos", .mode = OpenMode::Show, .rightsOf = "Comparativodeingresos1"},
    {.name = "Configuracin2", .caption = "<b>Configuración</b>", .level = 1},
    {.name = "Vendedores1", .caption = "Vendedores", .level = 2, .target = "fvendedores", .mode = OpenMode::Show},
    {.name = "Cobradores1", .caption = "Cobradores", .level = 2, .target = "fcobradores", .mode = OpenMode::Show},
    {.name = "Formasdepago1", .caption = "Formas de pago", .level = 2, .target = "fformasdepago", .mode = OpenMode::Show},
    {.name = "Condicionesdepago1", .caption = "Condiciones de pago", .level = 2, .target = "fcondicionesdepago", .mode = OpenMode::Show},
    {.name = "Comprobantesfiscales1", .caption = "Comprobantes fiscales", .level = 2, .target = "fcomprobantesfiscales", .mode = OpenMode::Modal},
    {.name = "Clasesdedocumentos1", .caption = "Clases de documentos", .level = 2, .target = "fclasesdedocumentos", .mode = OpenMode::Modal},
    {.name = "Conceptosdeanulacin1", .caption = "Conceptos de anulación", .level = 2, .target = "fconceptosdeanulacion", .mode = OpenMode::Show},
    {.name = "Conceptosdedbitosycrditos1", .caption = "Conceptos de débitos y créditos", .level = 2, .target = "fconceptosdebitoscreditos", .mode = OpenMode::Show},
    {.name = "Cajs1", .caption = "Cajas", .level = 2, .target = "fcajas", .mode = OpenMode::Show},
    {.name = "Conceptosdedesembolsos1", .caption = "Conceptos de desembolsos", .level = 2, .target = "fconceptosdesembolsos", .mode = OpenMode::Show},
    {.name = "Suplidores2", .caption = "<b>Suplidores</b>", .level = 1},
    {.name = "iposdesuplidores1", .caption = "Tipos de suplidores", .level = 2, .target = "ftipossuplidores", .mode = OpenMode::Show},
    {.name = "Maestrodesuplidores1", .caption = "Definición de suplidores", .level = 2, .target = "fsuplidores", .mode = OpenMode::Show},
    {.name = "Inventario1", .caption = "<b>Inventario", .level = 1},
    {.name = "Definicin1", .caption = "<b>Definición</b>", .level = 2},
    {.name = "Almacenes1", .caption = "Almacenes", .level = 3, .target = "falmacenes", .mode = OpenMode::Show},
    {.name = "Unidadesdemedidas1", .caption = "Unidades de medidas", .level = 3, .target = "funidadesmedidas", .mode = OpenMode::Show},
    {.name = "LineasySublineas1", .caption = "Lineas y sublineas", .level = 3, .target = "flineassublineas", .mode = OpenMode::Show},
    {.name = "MarcasyModelos1", .caption = "Marcas y modelos", .level = 3, .target = "fmarcasmodelos", .mode = OpenMode::Show},
    {.name = "Productosyservicios1", .caption = "Productos y servicios", .level = 3, .target = "farticulos", .mode = OpenMode::Show},
    {.name = "Ofertasdeventas1", .caption = "Ofertas", .level = 3, .target = "fofertas", .mode = OpenMode::Show},
    {.name = "Procesos1", .caption = "<b>Procesos</b>", .level = 2},
    {.name = "Requisicindemercanca1", .caption = "Requisición de mercancía", .level = 3, .target = "frequisiciondeinventario", .mode = OpenMode::Show},
    {.name = "ransferencias1", .caption = "Transferencias de inventario", .level = 3, .target = "ftransferenciadeinventario", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "TR"}}},
    {.name = "ransferenciaporreevaluacin1", .caption = "Transferencia por reevaluación", .level = 3, .target = "ftransferenciadeinventarioporreevaluacion", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "TR"}}},
    {.name = "Divisindeproductos1", .caption = "División de productos", .level = 3, .target = "fdivisiondeproductos", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "TR", .entradaSalida = "E"}}},
    {.name = "Entradaporincaute1", .caption = "Incautes y entregas voluntarias", .level = 3, .target = "fentradaporincaute", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "AJ", .entradaSalida = "E", .seizures = true}}},
    {.name = "Entradasdeinventario1", .caption = "Entradas de productos", .level = 3, .target = "fajustesdeinventario", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "AJ", .entradaSalida = "E"}, .tdoTipo = "aje"}},
    {.name = "Salidasdeproductos1", .caption = "Salidas de productos", .level = 3, .target = "fajustesdeinventario", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "AJ", .entradaSalida = "S"}, .tdoTipo = "ajs"}},
    {.name = "Inventariofsico1", .caption = "Inventario físico", .level = 3, .target = "fconteofisico", .mode = OpenMode::Show},
    {.name = "Cambiodecosto1", .caption = "Cambio de costo", .level = 3, .target = "fajustedecosto", .mode = OpenMode::Show},
    {.name = "Cambiodeprecios1", .caption = "Cambio de precios", .level = 3, .target = "fajustedeprecios", .mode = OpenMode::Show},
    {.name = "Consultas1", .caption = "<b>Consultas</b>", .level = 2},
    {.name = "Productosyservicios2", .caption = "Existencias, precios y costos", .level = 3, .target = "fconsultaexistenciasprecioscostos", .mode = OpenMode::Show},
    {.name = "Ordenesdecompras2", .caption = "Existencias, precios y costos vendedores", .level = 3, .target = "fconsultaexistenciasprecioscostosvendedores", .mode = OpenMode::Show},
    {.name = "Reportes1", .caption = "<b>Reportes</b>", .level = 2},
    {.name = "Entradasysalidasdeproductos2", .caption = "Entradas y salidas", .level = 3, .target = "freportetransaccionesinventario", .mode = OpenMode::Show, .argument = {.kind = "ajuste", .tiposDocumentos = DocTypes{.tipo = "AJ"}}},
    {.name = "ransferencias3", .caption = "Transferencias", .level = 3, .target = "freportetransaccionesinventario", .mode = OpenMode::Show, .argument = {.kind = "transferencia", .tiposDocumentos = DocTypes{.tipo = "TR"}}},
    {.name = "Inventarioactual1", .caption = "Inventario actual", .level = 3, .target = "freporteinventarioactual", .mode = OpenMode::Show},
    {.name = "Movimientosporproductos1", .caption = "Movimientos por productos", .level = 3, .target = "freportemovimientosporproductos", .mode = OpenMode::Show},
    {.name = "Existenciasyprecios1", .caption = "Existencias y precios", .level = 3, .target = "freporteexistenciayprecio", .mode = OpenMode::Show},
    {.name = "Existenciaspreciosycostos1", .caption = "Existencias, precios y costos", .level = 3, .target = "freporteexistenciapreciocosto", .mode = OpenMode::Show},
    {.name = "Existenciasycosotos1", .caption = "Existencias y costos para vendedores", .level = 3, .target = "freporteexistenciaycostovendedores", .mode = OpenMode::Show},
    {.name = "Productosenpuntodereorden1", .caption = "Productos y servicios", .level = 3, .target = "freportedeproductos", .mode = OpenMode::Show},
    {.name = "Lineasysublineas2", .caption = "Lineas y sublineas", .level = 3, .target = "freportedelineas", .mode = OpenMode::Show},
    {.name = "Marcasymodelos2", .caption = "Marcas y modelos", .level = 3, .target = "freportedemarcas", .mode = OpenMode::Show},
    {.name = "Comparativofsicoyperrpetuo1", .caption = "Comparativo físico y perpetuo", .level = 3, .target = "fcomparativofisicoperpetuo", .mode = OpenMode::Show},
    {.name = "bCompras1", .caption = "<b>Compras", .level = 1},
    {.name = "Pedidosugerido1", .caption = "Pedido sugerido", .level = 2, .target = "fpedidosugerido", .mode = OpenMode::Show},
    {.name = "Ordenesdecompras1", .caption = "Ordenes de compras", .level = 2, .target = "fordenesdecompras", .mode = OpenMode::Show},
    {.name = "Compras1", .caption = "Compras", .level = 2, .target = "fcomprasavanzada", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "CO"}}},
    {.name = "Devolucionesdecompras1", .caption = "Devoluciones de compras", .level = 2, .target = "fdevoluciondecompra", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "CO"}}},
    {.name = "bReportes4", .caption = "<b>Reportes", .level = 2},
    {.name = "Requisiciones2", .caption = "Ordenes de compras", .level = 3, .target = "freporteordenesdecompras", .mode = OpenMode::Show, .argument = {.tiposDocumentos = DocTypes{.tipo = "OC"}}},
    {.name = "Compras5", .caption = "Compras", .level = 3, .target = "freportetransaccionesinventario", .mode = OpenMode::Show, .argument = {.kind = "compra", .tiposDocumentos = DocTypes{.tipo = "CO"}}},
    {.name = "bClientesb1", .caption = "<b>Clientes</b>", .level = 1},
    {.name = "iposdeclientes1", .caption = "Tipos de clientes", .level = 2, .target = "ftiposclientes", .mode = OpenMode::Show},
    {.name = "Gruposdeclientes1", .caption = "Grupos de clientes", .level = 2, .target = "fgruposclientes", .mode = OpenMode::Show},
    {.name = "Statusdeclientes1", .caption = "Status de clientes", .level = 2, .target = "fstatusclientes", .mode = OpenMode::Show},
    {.name = "Clasificacindeclientes1", .caption = "Clasificación de clientes", .level = 2, .target = "fclasificacionclientes", .mode = OpenMode::Show},
    {.name = "ProvinciasPubles1", .caption = "Provincias-Pueblos", .level = 2, .target = "fprovinciaspueblos", .mode = OpenMode::Show},
    {.name = "Maestradeclientes1", .caption = "Maestra de clientes", .level = 2, .target = "fclientes", .mode = OpenMode::Show},
    {.name = "Solicituddecambiodedatos1", .caption = "Solicitud de cambio de datos", .level = 2, .target = "fsolicitudcambiodatosclientes", .mode = OpenMode::Show},
    {.name = "Solicituddecrditos1", .caption = "<b>Solicitudes de créditos</b>", .level = 1},
    {.name = "Registrodesolicituddecrdito1", .caption = "Registro de solicitudes de créditos", .level = 2, .target = "fsolicituddecredito", .mode = OpenMode::Show},
    {.name = "Consultadesolicitudedecrdito1", .caption = "Consulta de solicitudes de créditos", .level = 2, .target = "fautorizacionsolicitudesdecreditos", .mode = OpenMode::Show, .argument = {.decision = DecisionMode::Consult}},
    {.name = "Facturacin1", .caption = "<b>Ventas y devoluciones</b>", .level = 1},
    {.name = "Facturacin2", .caption = "Facturación", .level = 2, .target = "ffacturacion", .mode = OpenMode::Modal},
    {.name = "Reportes2", .caption = "<b>Reportes", .level = 2},
    {.name = "Ventas2", .caption = "Ventas", .level = 3, .target = "fr_ventas", .mode = OpenMode::Show},
    {.name = "Ventasporvendedores1", .caption = "Ventas por vendedores", .level = 3, .target = "fr_ventasporvendedores", .mode = OpenMode::Show},
    {.name = "Ventasporproductos1", .caption = "Ventas por productos", .level = 3, .target = "fr_ventasporproductos", .mode = OpenMode::Show},
    {.name = "Comisinporventas1", .caption = "Comisión por ventas", .level = 3, .target = "fr_comisionporventas", .mode = OpenMode::Show},
    {.name = "bRecibosydesembolsosb1", .caption = "<b>Recibos y desembolsos</b>", .level = 1},
    {.name = "Inicialesyapartados1", .caption = "Iniciales y apartados", .level = 2},
    {.name = "Abonoysaldoacuenta1", .caption = "Abono y saldo a cuenta", .level = 2},
    {.name = "bOtrosingresos1", .caption = "Otros ingresos", .level = 2, .target = "fdesembolsosotrosingresos", .mode = OpenMode::Modal, .argument = {.kind = "Otros ingresos"}},
    {.name = "Desembolsosdecaja1", .caption = "Desembolsos", .level = 2, .target = "fdesembolsosotrosingresos", .mode = OpenMode::Modal, .argument = {.kind = "Desembolsos de caja"}},
    {.name = "bReportes3", .caption = "<b>Reportes", .level = 2},
    {.name = "Recibosdeingresos4", .caption = "Recibos (Iniciales, apartados, abono, saldo a cuenta)", .level = 3},
    {.name = "Desembolsosyotrosingresos1", .caption = "Otros ingresos y desembolsos", .level = 3, .target = "freportedesembolsos", .mode = OpenMode::Show},
    {.name = "Cuentasporcobrar1", .caption = "<b>Cuentas por cobrar</b>", .level = 1},
    {.name = "Consultas2", .caption = "<b>Consultas", .level = 2},
    {.name = "Cuentasporcobrar2", .caption = "Cuentas por cobrar", .level = 3, .target = "fconsultacuentasporcobrar", .mode = OpenMode::Show},
    {.name = "bReportes1", .caption = "<b>Reportes", .level = 2},
    {.name = "Recibosdecobradores1", .caption = "Recibos de cobradores", .level = 3, .target = "fr_recibosdecobradores", .mode = OpenMode::Show},
    {.name = "Antiguedaddesaldos1", .caption = "Antiguedad de saldos", .level = 3, .target = "fr_antiguedadsaldoscxc", .mode = OpenMode::Show},
    {.name = "Cierredecuentasporcobrar1", .caption = "Cierre de cuentas por cobrar", .level = 2, .target = "fcierredecuentasporcobrar", .mode = OpenMode::Modal, .rightsOf = "Antiguedaddesaldos1"},
    {.name = "bCajab1", .caption = "<b>Caja</b>", .level = 1},
    {.name = "Abrircaja1", .caption = "Apertura de caja", .level = 2, .target = "fabrircaja", .mode = OpenMode::Modal},
    {.name = "Cierredecaja1", .caption = "Cierre de caja", .level = 2},
    {.name = "bReportes2", .caption = "<b>Reportes</b>", .level = 2},
    {.name = "Cuadredecaja2", .caption = "Cuadre de caja", .level = 3},
    {.name = "Monitoreo1", .caption = "<b>Monitoreo</b>", .level = 1},
    {.name = "Solicitudesdecrditos3", .caption = "Solicitudes de créditos", .level = 2, .target = "fmonitoreoscr", .mode = OpenMode::Show, .argument = {.monitoring = true}},
    {.name = "Recibosdeingresos3", .caption = "Recibos de ingresos", .level = 2, .target = "fmonitoreorecibosingresos", .mode = OpenMode::Show},
    {.name = "UniMenuItem91", .caption = "<b style=\"color:blue\">Autorizaciones</b>", .level = 1},
    {.name = "Solicituddecambiodedatos2", .caption = "Solicitud de cambio de datos", .level = 2, .target = "fsolicitudcambiodatosclientes", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Ordenesdecompras3", .caption = "Ordenes de compras", .level = 2, .target = "fautorizacionordenesdecompras", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Compras3", .caption = "Compras", .level = 2, .target = "fautorizaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise, .kind = "compra"}},
    {.name = "Devolucionesdecompras3", .caption = "Devoluciones de compras", .level = 2, .target = "fautorizaciondevolucionescompras", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise, .kind = "devolucioncompra"}},
    {.name = "ransferenciasdeinventarios1", .caption = "Transferencias de inventarios", .level = 2, .target = "fautorizaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise, .kind = "transferencia"}},
    {.name = "Entradasdeinventario2", .caption = "Entradas de productos", .level = 2, .target = "fautorizaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise, .kind = "ajusteentrada"}},
    {.name = "Salidasdeproductos2", .caption = "Salidas de productos", .level = 2, .target = "fautorizaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise, .kind = "ajustesalida"}},
    {.name = "Inventariofsico2", .caption = "Inventario físico", .level = 2, .target = "fautorizacioninventariofisico", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Cambiodecostos1", .caption = "Cambio de costos", .level = 2, .target = "fautorizaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise, .kind = "ajustecosto"}},
    {.name = "Solicitudesdecrditos1", .caption = "Solicitudes de créditos", .level = 2, .target = "fautorizacionsolicitudesdecreditos", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Recibosdeingresos1", .caption = "Recibos de ingresos", .level = 2, .target = "fautorizacionrecibosdeingresos", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "NCyNDaclientes1", .caption = "Notas de créditos y débitos a clientes", .level = 2, .target = "fautorizacionncndclientes", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Acuerdosdepagoreclasificacindecxc1", .caption = "Acuerdos - reclasificación de cxc", .level = 2, .target = "fautorizacionacuerdosdepago", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Facturas1", .caption = "Facturas", .level = 2, .target = "fautorizacionfacturas", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Devolucionesdefacturas1", .caption = "Devoluciones de facturas", .level = 2, .target = "fautorizaciondevolucionesdefacturas", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Desembolsosdecaja2", .caption = "Desembolsos y otros ingresos", .level = 2, .target = "fautorizardesembolsos", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Authorise}},
    {.name = "Reimpresin1", .caption = "Reimpresión", .level = 2, .target = "fautorizarreimpresion", .mode = OpenMode::Modal},
    {.name = "UniMenuItem95", .caption = "<b style=\"color:red\">Anulaciones</b>", .level = 1},
    {.name = "Solicituddecambiodedatos3", .caption = "Solicitud de cambio de datos", .level = 2, .target = "fsolicitudcambiodatosclientes", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Ordenesdecompras4", .caption = "Ordenes de compras", .level = 2, .target = "fautorizacionordenesdecompras", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Compras4", .caption = "Compras", .level = 2, .target = "fanulaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul, .kind = "compra"}},
    {.name = "Devolucionesdecompras4", .caption = "Devoluciones de compras", .level = 2, .target = "fautorizaciondevolucionescompras", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul, .kind = "devolucioncompra"}},
    {.name = "ransferenciasdeinventario1", .caption = "Transferencias de inventario", .level = 2, .target = "fanulaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul, .kind = "transferencia"}},
    {.name = "Entradasdeproductos1", .caption = "Entradas de productos", .level = 2, .target = "fanulaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul, .kind = "ajusteentrada"}},
    {.name = "Salidasdeproductos3", .caption = "Salidas de productos", .level = 2, .target = "fanulaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul, .kind = "ajustesalida"}},
    {.name = "Inventariofsico3", .caption = "Inventario físico", .level = 2, .target = "fautorizacioninventariofisico", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Cambiodecostos2", .caption = "Cambio de costos", .level = 2, .target = "fanulaciontransaccionesinventario", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul, .kind = "ajustecosto"}},
    {.name = "Solicitudesdecrditos2", .caption = "Solicitudes de créditos", .level = 2, .target = "fautorizacionsolicitudesdecreditos", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Recibosdeingresos2", .caption = "Recibos de ingresos", .level = 2, .target = "fanulacionrecibosdeingresos", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Notasdedbitosycrditosaclientes1", .caption = "Notas de créditos y débitos a clientes", .level = 2, .target = "fautorizacionncndclientes", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Acuerdosreclasificacindecxc1", .caption = "Acuerdos - reclasificación de cxc", .level = 2, .target = "fautorizacionacuerdosdepago", .mode = OpenMode::Modal, .gated = true, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Facturas2", .caption = "Facturas", .level = 2, .target = "fautorizacionfacturas", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Devolucionesdefacturas2", .caption = "Devoluciones de facturas", .level = 2, .target = "fautorizaciondevolucionesdefacturas", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Annul}},
    {.name = "Desembolsosyotrosingresos2", .caption = "Desembolsos y otros ingresos", .level = 2, .target = "fautorizardesembolsos", .mode = OpenMode::Modal, .argument = {.decision = DecisionMode::Annul}},
    {.name = "bstylecolorblueDesAutorizacionesb1", .caption = "<b style=\"color:orange\">DesActualizaciones</b>", .level = 1},
    {.name = "Compras2", .caption = "Compras", .level = 2},
    {.name = "Factruas1", .caption = "Facturas", .level = 2, .target = "fdesactualizacionfacturas", .mode = OpenMode::Modal},
    {.name = "Recibosnotasdecr1", .caption = "Recibos de ingresos, notas de créditos y débitos", .level = 2, .target = "fdesactualizaciontrscxc", .mode = OpenMode::Modal},
    {.name = "DesembolsosdeCaja3", .caption = "Desembolsos de Caja", .level = 2},
    {.name = "Notasdecrditosydbitosasuplidores1", .caption = "Notas de créditos y débitos a suplidores", .level = 2},
    {.name = "Desembolsosdecaja4", .caption = "Desembolsos de caja", .level = 2},
    {.name = "Usuariosygrupos1", .caption = "<b>Accesos por usuarios [web]</b>", .level = 1, .target = "fusuariosygrupos", .mode = OpenMode::Modal},
    {.name = "bUsuariosygruposEscritoriob1", .caption = "<b>Accesos por usuarios [Escritorio]</b>", .level = 1, .target = "fusuariosygruposCS", .mode = OpenMode::Modal},
    {.name = "bUsuariosb1", .caption = "<b>Usuarios</b>", .level = 1, .target = "fusuarios", .mode = OpenMode::Show},
    {.name = "Salir1", .caption = "<b>Salir</b>", .level = 1, .mode = OpenMode::SignOut},
};
// clang-format on

// Forms opened from the menu form itself rather than from an item, and the
// forms whose commands hang on no item (kept reachable for a later item).
const char* const kOtherTargets[] = {"fcambiocompania", "fnotasdeclientes", "fcierredeinventario"};

// Guards both maps below. A thread must not lock a std::mutex it already holds, so the functions
// that take it only touch the maps: they do not call one another meanwhile, nor run a stored
// function, which might want to register or look up something itself.
std::mutex gTargetsMutex;
// A local static, so the map is built on the first call. The reference is to the shared map
// itself: hold gTargetsMutex from before this call until the last use of any iterator or entry
// taken from it.
std::map<std::string, FormOpenerWith>& Targets() {
  static std::map<std::string, FormOpenerWith> targets;
  return targets;
}
std::map<std::string, std::function<void()>>& Monitors() {
  static std::map<std::string, std::function<void()>> monitors;
  return monitors;
}

// Searches depth first in menu order, so the first item with the name wins. path works as a stack
// of the items from the starting one down to the one being looked at; on a hit it ends with the
// found item, with its ancestors before it.
const TMenuItem* Find(const TMenuItem& item, const std::string& name, std::vector<const TMenuItem*>& path) {
  path.push_back(&item);
  if (item.Name == name) return &item;
  // A hit returns without reaching the pop_back below, on this level and on each one above it;
  // that is what leaves the chain in path.
  for (const auto& child : item.Items)
    if (const TMenuItem* found = Find(child, name, path)) return found;
  // Nothing under this item matched, so it takes itself off again. Otherwise the branches already
  // searched would stay in path, and MenuItemReachable would test their Visible flags too and
  // could refuse an item because of an unrelated one.
  path.pop_back();
  return nullptr;
}

}  // namespace

// The order of the rows gives the menu its shape: a row belongs under the nearest row above it
// with a smaller level. Moving a header without its children hands them to whatever header then
// comes before them. Names should stay unique, since a lookup by name stops at the first match.
const std::vector<MenuCommand>& MenuCommands() { return kCommands; }

// Compares the whole name exactly, so a name such as "iposdesuplidores1" has to be written as it
// stands in the table. The pointer is into the constant table and is not the caller's to free; an
// unknown name gives null, which the caller must test for.
const MenuCommand* FindMenuCommand(const std::string& name) {
  for (const auto& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// Judges by position alone: a row is a header when the row right after it is deeper. "Definicin1"
// at level 2 is followed by "Almacenes1" at level 3, so it is one; "Compras2" has no target but is
// followed by "Factruas1" at the same level 2, so it is not. The last row has no successor and is
// no header, and an unknown name gives false.
bool IsMenuHeader(const std::string& name) {
  for (auto c = kCommands.begin(); c != kCommands.end(); ++c)
    if (name == c->name) return std::next(c) != kCommands.end() && std::next(c)->level > c->level;
  return false;
}

// Turns the flat table into a tree in one pass. Position 0 of open is the root and position n the
// latest item of level n. After "Inventario1" (1), "Definicin1" (2) and "Almacenes1" (3), the row
// "Unidadesdemedidas1" (3) cuts open back to the root, Inventario1 and Definicin1, and so becomes
// a sibling of Almacenes1.
TMenuItem BuildMainMenu() {
  TMenuItem root;
  // The root is no row of the table: FindMenuItem finds this name in the tree, while
  // FindMenuCommand returns null for it.
  root.Name = "menu111";
  // The open header of each level, as the table lists items under their header.
  std::vector<TMenuItem*> open{&root};
  for (const auto& c : kCommands) {
    // Cuts the stack to this row's ancestors: level 1 leaves the root, level 2 the root and one
    // header. It has to come before the push_back below, which may move the parent's children in
    // memory; the pointers to those older siblings are dropped here first. Levels start at 1 and
    // may grow by only one from a row to the next, though they may fall by any amount: a jump from
    // 1 to 3 would make resize add a null pointer, and parent would be null.
    open.resize(static_cast<size_t>(c.level));
    TMenuItem* parent = open.back();
    parent->Items.push_back(TMenuItem{c.name, c.caption, true, {}});
    // Safe: the parent's vector is not touched again until this level closes.
    open.push_back(&parent->Items.back());
  }
  return root;
}

// The chain is appended to whatever path already holds, so pass an empty vector; after a miss it
// is as it came. The pointers go into the caller's tree and hold only while its Items vectors are
// left alone, since adding an item can move its siblings.
const TMenuItem* FindMenuItem(const TMenuItem& root, const std::string& name,
                              std::vector<const TMenuItem*>* path) {
  // Find keeps its stack in a vector even when the caller wants no chain; this one serves then and
  // is thrown away.
  std::vector<const TMenuItem*> local;
  const TMenuItem* found = Find(root, name, path ? *path : local);
  return found;
}

// An item is reachable when it and everything above it are visible: for "Almacenes1" that means
// "menu111", "Inventario1", "Definicin1" and the item itself. A visible item under a hidden header
// is therefore not reachable, nor is a name the tree lacks. Only the Visible flags are read, so
// they must be set before this is asked.
bool MenuItemReachable(const TMenuItem& root, const std::string& name) {
  std::vector<const TMenuItem*> path;
  if (!FindMenuItem(root, name, &path)) return false;
  for (const TMenuItem* item : path)
    if (!item->Visible) return false;
  return true;
}

// Builds the text and its values side by side: each condition added to sql also adds the params it
// names, so the caller binds just what is listed. Types with tipo "AJ" and entradaSalida "E" give
// " and tdo_tipo = :dt_tipo and tdo_entrada_salida = :dt_entrada_salida", with "AJ" and "E" as the
// two values. When Any() holds, no branch runs and both members stay empty.
DocTypesClause WhereDocTypes(const DocTypes& types, const std::string& cia) {
  DocTypesClause c;
  if (!types.tipo.empty()) {
    // Each piece opens with " and", so it can only continue a condition the statement already has,
    // for instance in its where.
    c.sql += " and tdo_tipo = :dt_tipo";
    c.params.emplace_back("dt_tipo", types.tipo);
  }
  if (!types.entradaSalida.empty()) {
    c.sql += " and tdo_entrada_salida = :dt_entrada_salida";
    c.params.emplace_back("dt_entrada_salida", types.entradaSalida);
  }
  if (types.seizures) {
    // Narrows the types to those the company's rows in parametros_inv name in either column. It
    // adds to the conditions above: for "Entradaporincaute1" a type must also be of class "AJ" and
    // side "E". For a company without a row there the list is empty, and no type passes.
    c.sql +=
        " and tdo_codigo in (select p.tdo_incaute from parametros_inv p where p.cia_codigo = :dt_cia_incaute"
        " union select p.tdo_entrega_voluntaria from parametros_inv p where p.cia_codigo = :dt_cia_entrega)";
    // Each half of the union has a parameter name of its own, so the company is bound twice. cia
    // is used nowhere else, and without seizures its value does not matter.
    c.params.emplace_back("dt_cia_incaute", cia);
    c.params.emplace_back("dt_cia_entrega", cia);
  }
  return c;
}

// Finds the word in a table of pairs and not in a switch, so a value added to DecisionMode needs
// its pair here as well. The words are Spanish, like the menu's captions.
const char* ModeWord(DecisionMode mode) {
  static constexpr util::Named<DecisionMode> kWords[] = {{DecisionMode::Authorise, "Autorización"},
                                                         {DecisionMode::Annul, "Anulación"},
                                                         {DecisionMode::Consult, "Consulta"}};
  return util::NameOf(mode, kWords);
}

// Tells whether an accessor may have an opener, not whether one is registered: the table's targets
// and kOtherTargets are the whole list. The comparison is exact, capitals included, as in
// "fusuariosygruposCS". A new form needs a row or an entry there before RegisterMenuTarget accepts
// it.
bool IsKnownMenuTarget(const std::string& accessor) {
  // Headers and some items have a null target. It is tested first because comparing a std::string
  // with a null pointer is undefined.
  for (const auto& c : kCommands)
    if (c.target && accessor == c.target) return true;
  for (const char* t : kOtherTargets)
    if (accessor == t) return true;
  return false;
}

// For forms that need no argument: the opener is wrapped in one that takes a FormArgument and
// ignores it, so the map holds a single type of function. An argument given by the menu row is
// silently dropped for such a form.
void RegisterMenuTarget(const std::string& accessor, FormOpener open) {
  // The lambda has to be called with an argument, so this picks the FormOpenerWith overload below
  // and does not call itself. The check of the name and the locking happen there.
  RegisterMenuTarget(accessor, [open = std::move(open)](const FormArgument&) -> ui::Form& { return open(); });
}

// Stores the opener under its accessor and replaces an earlier one without notice. An accessor
// that IsKnownMenuTarget refuses throws before the map is touched, so a misspelt name shows up at
// registration and not later as an item that opens nothing.
void RegisterMenuTarget(const std::string& accessor, FormOpenerWith open) {
  if (!IsKnownMenuTarget(accessor))
    throw std::logic_error("No menu command opens a form named \"" + accessor + "\"");
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Targets()[accessor] = std::move(open);
}

// Erasing a name that is not there does nothing, so this may be called more than once. It affects
// later lookups only: an opener already returned by FindMenuTarget has its own copy of the
// function and can still run, so what that function uses has to live as long.
void UnregisterMenuTarget(const std::string& accessor) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Targets().erase(accessor);
}

namespace {

// Joins a registered function with the argument it is to get and returns a call without
// parameters, or an empty one when nothing is registered under the name. Both are copied under the
// lock, and the caller runs the result after the lock is gone; opening a form may therefore use
// these functions itself, and another thread may replace the registration meanwhile.
FormOpener Opener(const std::string& accessor, FormArgument argument) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  auto it = Targets().find(accessor);
  if (it == Targets().end()) return {};
  return [open = it->second, argument]() -> ui::Form& { return open(argument); };
}

}  // namespace

// Opens by name alone, as needed for "fcambiocompania", which no row leads to; the form gets a
// default FormArgument. For an accessor that rows also use, their arguments are not looked up, so
// use the MenuCommand overload to pass them on.
FormOpener FindMenuTarget(const std::string& accessor) { return Opener(accessor, {}); }

// One registered opener can serve several rows, told apart by the argument:
// "Entradasdeinventario1" and "Salidasdeproductos1" both name "fajustesdeinventario", the first
// with side "E" and tdoTipo "aje", the second with side "S" and "ajs".
FormOpener FindMenuTarget(const MenuCommand& command) {
  // The result is empty for a row without a target and also for one whose form is not registered;
  // command.target tells the two apart. Null is sorted out here because Opener's std::string
  // parameter cannot be built from it.
  return command.target ? Opener(command.target, command.argument) : FormOpener();
}

// Accepts the two accessors tested here and throws for any other, storing nothing. Unlike
// RegisterMenuTarget it does not look at the table, so a further monitor means extending this
// test. A second registration under the same accessor replaces the first.
void RegisterMonitorRefresh(const std::string& accessor, std::function<void()> refresh) {
  if (accessor != "fmonitoreoscr" && accessor != "fmonitoreorecibosingresos")
    throw std::logic_error("The menu timer drives no monitor named \"" + accessor + "\"");
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Monitors()[accessor] = std::move(refresh);
}

// Takes out the refresh function alone; an opener registered under the same accessor stays in
// Targets. A copy obtained earlier from FindMonitorRefresh can still run after this returns, so
// what it uses must outlive such calls.
void UnregisterMonitorRefresh(const std::string& accessor) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  Monitors().erase(accessor);
}

// Returns a copy, so the refresh runs without the lock and may itself register or look up
// something. An accessor with nothing registered gives an empty function and no exception, even
// when RegisterMonitorRefresh would refuse the name; test the result before calling it.
std::function<void()> FindMonitorRefresh(const std::string& accessor) {
  std::lock_guard<std::mutex> lock(gTargetsMutex);
  auto it = Monitors().find(accessor);
  return it == Monitors().end() ? std::function<void()>() : it->second;
}

}  // namespace balemo::core
