-- A few rows of each catalogue for the demo company, so that a newcomer can go
-- on to articles and customers at once. Loaded by the first-run set-up only;
-- the tests' fixture is demo_company.sql alone.
INSERT INTO catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo, cat_clase, cat_estado) VALUES
  ('01', '1', 'Activos', 'G', '1', 'A'),
  ('01', '1-1-01', 'Efectivo en caja', 'D', '1', 'A'),
  ('01', '1-1-02', 'Cuentas por cobrar clientes', 'D', '1', 'A'),
  ('01', '1-1-03', 'Inventario', 'G', '1', 'A'),
  ('01', '1-1-0301', 'Inventario de electrodomésticos', 'D', '1', 'A'),
  ('01', '1-1-0302', 'Inventario de muebles', 'D', '1', 'A'),
  ('01', '2', 'Pasivos', 'G', '2', 'A'),
  ('01', '2-1-01', 'Cuentas por pagar suplidores', 'D', '2', 'A'),
  ('01', '5-1-01', 'Ajustes de inventario', 'D', '5', 'A'),
  ('01', '6-1-01', 'Gastos menores', 'D', '6', 'A');
INSERT INTO parametros_con (cia_codigo, cat_inventario, cat_cxc_clientes, cat_efectivo)
  VALUES ('01', '1-1-03', '1-1-02', '1-1-01');

INSERT INTO unidades_medidas (unm_codigo, unm_descripcion, unm_estado) VALUES
  ('UND', 'Unidad', 'A'), ('CAJA', 'Caja', 'A'), ('DOC', 'Docena', 'A');
INSERT INTO unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad, unm_factor, unm_estado) VALUES
  ('UND', 'UND', 1, 1, 'A'), ('CAJA', 'CAJA', 1, 1, 'A'), ('DOC', 'DOC', 1, 1, 'A'), ('DOC', 'UND', 12, 12, 'A');

INSERT INTO lineas (cia_codigo, lin_codigo, lin_descripcion, lin_estado) VALUES
  ('01', 'EL', 'Electrodomésticos', 'A'), ('01', 'MU', 'Muebles', 'A');
INSERT INTO sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion, cat_inventario, sbl_markup_vendedor, sbl_estado) VALUES
  ('01', 'EL', 'NEV', 'Neveras', '1-1-0301', 30, 'A'),
  ('01', 'EL', 'EST', 'Estufas', '1-1-0301', 25, 'A'),
  ('01', 'MU', 'SAL', 'Juegos de sala', '1-1-0302', 40, 'A');
INSERT INTO marcas (cia_codigo, mar_codigo, mar_descripcion, mar_estado) VALUES
  ('01', 'GEN', 'Genérica', 'A'), ('01', 'FRI', 'Frigo', 'A');
INSERT INTO modelos (cia_codigo, mar_codigo, mod_codigo, mod_descripcion, mod_estado) VALUES
  ('01', 'GEN', 'STD', 'Estándar', 'A'), ('01', 'FRI', 'F10', 'Frigo 10 pies', 'A');
INSERT INTO grupo_almacen (cia_codigo, gal_codigo, gal_descripcion, gal_estado) VALUES
  ('01', '01', 'Almacenes de venta', 'A');
UPDATE almacenes SET gal_codigo = '01' WHERE cia_codigo = '01' AND alm_codigo = '01';

INSERT INTO provincias_pueblos (cia_codigo, pro_codigo, pro_descripcion, loc_codigo, pro_estado) VALUES
  ('01', 'DN', 'Distrito Nacional', '01', 'A'), ('01', 'STI', 'Santiago', '01', 'A');
INSERT INTO sectores (cia_codigo, pro_codigo, sec_codigo, sec_descripcion, loc_codigo, sec_estado) VALUES
  ('01', 'DN', 'GAZ', 'Gazcue', '01', 'A'), ('01', 'DN', 'NAC', 'Naco', '01', 'A'),
  ('01', 'STI', 'CEN', 'Centro de la ciudad', '01', 'A');

INSERT INTO clientes_grupos (cia_codigo, cgr_codigo, cgr_descripcion, cgr_indicador_relacionado, cgr_generar_factura, cgr_estado)
  VALUES ('01', 'GEN', 'General', 'N', 'S', 'A');
INSERT INTO tipos_clientes (cia_codigo, tcl_codigo, tcl_descripcion, tcl_ind_corporativo, cat_codigo, tcl_estado)
  VALUES ('01', 'PER', 'Persona física', 'N', '1-1-02', 'A'), ('01', 'EMP', 'Empresa', 'N', '1-1-02', 'A');
INSERT INTO status_clientes (cia_codigo, stc_codigo, stc_descripcion, stc_condicion, stc_estado)
  VALUES ('01', 'ACT', 'Activo', 'A', 'A'), ('01', 'SUS', 'Crédito suspendido', 'C', 'A');
INSERT INTO vendedores (cia_codigo, ven_codigo, ven_nombre, ven_comision, ven_comision_credito, ven_estado, div_codigo)
  VALUES ('01', 'V01', 'Vendedor de oficina', 0, 0, 'A', '01');
INSERT INTO cobradores (cia_codigo, cob_codigo, cob_nombre, cob_comision, cob_comision_mora, cob_estado)
  VALUES ('01', 'C01', 'Cobrador de oficina', 0, 0, 'A');
INSERT INTO condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias, cpa_afecta_cliente, cpa_afecta_suplidor, cpa_estado)
  VALUES ('01', 'CON', 'Contado', 0, 'S', 'S', 'A'), ('01', '30D', 'Crédito a 30 días', 30, 'S', 'S', 'A');
INSERT INTO formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, fpa_tipo, fpa_porciento_cargo, fpa_aplicar_cargo,
                         fpa_porciento_itbis, fpa_afecta_cxc, fpa_control_cheque, cat_codigo, mon_codigo, fpa_estado)
  VALUES ('01', 'EF', 'Efectivo', 'EFECTIVO', 0, 'N', 0, 'S', 'N', '1-1-01', 'DOP', 'A'),
         ('01', 'CR', 'Crédito', 'CREDITO', 0, 'N', 0, 'N', 'N', '1-1-02', 'DOP', 'A');
INSERT INTO tipos_suplidores (cia_codigo, tsu_codigo, tsu_descripcion, tsu_ind_relacionado, cat_codigo, mon_codigo, tsu_estado)
  VALUES ('01', 'LOC', 'Suplidor local', 'N', '2-1-01', 'DOP', 'A');
INSERT INTO conceptos_debitos_creditos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo, cdc_estado)
  VALUES ('01', 'AJ', 'Ajuste de inventario', '5-1-01', 'A');
INSERT INTO concepto_anulacion (cia_codigo, can_codigo, can_descripcion, can_estado)
  VALUES ('01', 'ERR', 'Error de digitación', 'A');
INSERT INTO desembolsos_conceptos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo, cdc_estado)
  VALUES ('01', 'GM', 'Gastos menores', '6-1-01', 'A');
INSERT INTO caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_ultimo_desembolso, cat_codigo, caj_ind_cajachica)
  VALUES ('01', '01', '01', 'Caja principal', 'C', 0, '1-1-01', 'N');

-- The demo user may create and change suppliers and articles, so a newcomer
-- can go on from the catalogues to the masters.
UPDATE usuarios
   SET usr_crea_suplidor = 'S', usr_modifica_suplidor = 'S', usr_borra_suplidor = 'S',
       usr_crea_articulo = 'S', usr_modifica_articulo = 'S'
 WHERE usr_codigo = 'DEMO';

-- Adjustment types of both sides and two articles, so that a newcomer can
-- enter and take out stock at once ("Entradas de productos", "Salidas de
-- productos"); both split against the concept's account.
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco,
                              tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir,
                              tdo_ind_logo, tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'EA', 'Entrada por ajuste', 'AJ', 'E', 'E', 'S', 'S', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'SA', 'Salida por ajuste', 'AJ', 'S', 'E', 'S', 'S', 'N', 'N', 'N', 'M', 'A');
INSERT INTO articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo, lin_codigo,
                       sbl_codigo, mar_codigo, mod_codigo, art_precio, art_estado)
  VALUES ('01', '01', 'NEV-10', 'Nevera de 10 pies', 'F10', 'UND', 'EL', 'NEV', 'FRI', 'F10', 25000, 'A'),
         ('01', '01', 'EST-4', 'Estufa de 4 hornillas', 'E4', 'UND', 'EL', 'EST', 'GEN', 'STD', 12000, 'A');

-- A seizure entry type and a posted credit invoice with its receivable, so
-- that "Incautes y entregas voluntarias" can bring the invoice's goods back.
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco,
                              tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir,
                              tdo_ind_logo, tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'EI', 'Entrada por incaute', 'AJ', 'E', 'E', 'S', 'S', 'N', 'N', 'N', 'M', 'A');
UPDATE parametros_inv SET tdo_incaute = 'EI' WHERE cia_codigo = '01';
INSERT INTO clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, tcl_codigo, stc_codigo, cgr_codigo)
  VALUES ('01', 'CL-1', 'Juana', 'Martínez', 'PER', 'ACT', 'GEN');
INSERT INTO facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, fac_fecha, fac_neto,
                      fac_costo, fac_inicial)
  VALUES ('01', '01', 'FT', 1, 'A', 'CL-1', '2026-01-15', 30000, 18000, 5000);
INSERT INTO facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
                              dfa_cantidad, dfa_costo_unitario, dfa_costo_total, dfa_neto, dfa_bruto_sin_interes)
  VALUES ('01', '01', 'FT', 1, 1, '01', 'NEV-10', 1, 18000, 18000, 30000, 25000);
INSERT INTO transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, cxc_fecha,
                               cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado)
  VALUES ('01', '01', 'FT', 1, 1, 'CL-1', '2026-01-15', '2026-02-15', 12500, 0, 'A'),
         ('01', '01', 'FT', 1, 2, 'CL-1', '2026-01-15', '2026-03-15', 12500, 12500, 'P');
-- A transfer type, a second warehouse at the main office to send goods to,
-- a truck and a driver, and stock of the demo articles in the main
-- warehouse, for "Transferencias de inventario" once the type is numbered
-- at a location.
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco,
                              tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir,
                              tdo_ind_logo, tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'TI', 'Transferencia entre almacenes', 'TR', 'S', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A');
INSERT INTO almacenes (cia_codigo, alm_codigo, alm_descripcion, alm_ind_facturable, alm_ind_principal, alm_estado)
  VALUES ('01', '02', 'Almacén de exhibición', 'S', 'N', 'A');
INSERT INTO almacen_localidad (cia_codigo, alm_codigo, loc_codigo) VALUES ('01', '02', '01');
INSERT INTO medios_transporte (cia_codigo, mtr_codigo, mtr_descripcion) VALUES ('01', 'CAM1', 'Camión de reparto');
INSERT INTO choferes (cia_codigo, cho_codigo, cho_nombres) VALUES ('01', 'CH1', 'Pedro Almonte');
INSERT INTO articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
  VALUES ('01', '01', '01', 'NEV-10', 20, 18000), ('01', '01', '01', 'EST-4', 20, 9500);
-- Cost and price change types and the demo user's own warehouses, for
-- "Cambio de costo" and "Cambio de precios".
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco,
                              tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir,
                              tdo_ind_logo, tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'CC', 'Cambio de costo', 'AJ', 'E', 'E', 'S', 'S', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'CP', 'Cambio de precio', 'AJ', 'E', 'E', 'N', 'N', 'N', 'N', 'N', 'M', 'A');
UPDATE parametros_inv SET par_tdo_ajuste_costos = 'CC', par_tdo_ajuste_precios = 'CP' WHERE cia_codigo = '01';
INSERT INTO usuarios_almacenes (cia_codigo, usr_codigo, alm_codigo) VALUES ('01', 'DEMO', '01'), ('01', 'DEMO', '02');
-- A merchandise requisition type, for "Requisición de mercancía".
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco,
                              tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir,
                              tdo_ind_logo, tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'RQ', 'Requisición de mercancía', 'RM', 'E', 'N', 'N', 'N', 'N', 'N', 'N', 'C', 'A');

-- A cash invoice type, the invoicing and receivables parameters a posting
-- reads, and two pending cash invoices of the demo customer, so that
-- "Autorizaciones" > "Facturas" has one to post and "Anulaciones" >
-- "Facturas" one to annul. Rows other demo lines may also write are skipped
-- when present.
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_entrada_salida,
                              tdo_afecta_existencia, tdo_afecta_cxc, tdo_estado)
  VALUES ('01', 'FC', 'Factura al contado', 'FT', 'D', 'S', 'S', 'N', 'A')
  ON CONFLICT DO NOTHING;
INSERT INTO parametros_fac (cia_codigo, par_ind_tres_d, par_desglozar_unm, par_controlar_existencia_pos, par_ind_backorder,
                            par_tdo_codigo, par_cpa_codigo, par_ven_codigo)
  VALUES ('01', 'N', 'N', 'N', 'N', 'FC', 'CON', 'V01')
  ON CONFLICT DO NOTHING;
INSERT INTO parametros_cxc (cia_codigo, par_cob_codigo) VALUES ('01', 'C01') ON CONFLICT DO NOTHING;
INSERT INTO facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, ven_codigo, caj_codigo,
                      mon_codigo, mon_tasa, cpa_codigo, fac_fecha, fac_bruto, fac_subtotal, fac_neto, fac_costo)
  VALUES ('01', '01', 'FC', 101, 'P', 'CL-1', 'V01', '01', 'DOP', 1, 'CON', '2026-03-02', 12000, 12000, 12000, 9500),
         ('01', '01', 'FC', 102, 'P', 'CL-1', 'V01', '01', 'DOP', 1, 'CON', '2026-03-02', 25000, 25000, 25000, 18000);
INSERT INTO facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo, alm_codigo,
                              unm_codigo, dfa_fecha, dfa_cantidad, dfa_precio, dfa_precio_itbis, dfa_neto,
                              dfa_costo_unitario, dfa_costo_total, dfa_estado)
  VALUES ('01', '01', 'FC', 101, 1, '01', 'EST-4', '01', 'UND', '2026-03-02', 1, 12000, 12000, 12000, 9500, 9500, 'P'),
         ('01', '01', 'FC', 102, 1, '01', 'NEV-10', '01', 'UND', '2026-03-02', 1, 25000, 25000, 25000, 18000, 18000, 'P');
-- The wording of the system messages several processes share; without a row
-- the first process to show one would fix its letter case for all.
INSERT INTO mensaje_sistema (codigo, descripcion) VALUES
  ('PROCESO TERMINADO', 'proceso terminado'),
  ('PROCESO CANCELADO', 'Proceso cancelado');
