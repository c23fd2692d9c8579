-- What a working day of the demo company needs beyond its catalogues: a
-- store that issues fiscal receipts, the document types of every kind with
-- their counters at both locations, the module parameters, articles that
-- control stock, suppliers, customers, and the invoices and a sales return
-- the point-of-sale program has left pending for today. Loaded by the
-- first-run set-up and by create-company --demo, after demo_catalogues.sql;
-- the tests' fixture leaves it out.

-- The store: a second location, fiscal, with its own warehouse. Fiscal
-- receipt counters are kept per location and per document class.
UPDATE companias SET cia_ncf_cialoc = 'L', cia_ncf_tiposecuencia = 'C' WHERE cia_codigo = '01';
INSERT INTO almacenes (cia_codigo, alm_codigo, alm_descripcion, gal_codigo, alm_ind_facturable, alm_ind_principal, alm_estado)
  VALUES ('01', '03', 'Almacén Tienda Santiago', '01', 'S', 'N', 'A');
INSERT INTO localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_direccion, loc_telefono, loc_rnc,
                         loc_tipo_impresion, loc_ind_ncf, loc_indicador_estadisticas, alm_default)
  VALUES ('01', '02', '01', 'Tienda Santiago', 'Calle del Sol 45, Santiago', '809-555-0200', '101000001',
          'FISCAL', 'S', 'S', '03');
INSERT INTO almacen_localidad (cia_codigo, alm_codigo, loc_codigo) VALUES ('01', '03', '02');
INSERT INTO usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) VALUES ('01', 'DEMO', '02');
INSERT INTO usuarios_almacenes (cia_codigo, usr_codigo, alm_codigo) VALUES ('01', 'DEMO', '03');
INSERT INTO caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_ultimo_desembolso, cat_codigo, caj_ind_cajachica)
  VALUES ('01', '02', '01', 'Caja de la tienda', 'C', 0, '1-1-01', 'N');

-- The demo user keeps every master, customers included.
UPDATE usuarios
   SET usr_crea_cliente = 'S', usr_modifica_cliente = 'S', usr_borra_articulo = 'S'
 WHERE usr_codigo = 'DEMO';

-- Fiscal receipt types a store uses, stored as the catalogue form stores
-- them (the code padded with zeros to eleven characters), and their counters
-- for the store by class: invoices (FT), informal suppliers' purchases (CO)
-- and credit notes (NC).
INSERT INTO comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion, requiere_rnc, ncf_ind_credito_fiscal, ncf_secuencia, ncf_estado)
  VALUES ('01', '00000000B01', 'Crédito fiscal', 'S', 'S', '00000000', 'A'),
         ('01', '00000000B02', 'Consumidor final', 'N', 'N', '00000003', 'A'),
         ('01', '00000000B04', 'Nota de crédito', 'N', 'N', '00000000', 'A'),
         ('01', '00000000B11', 'Comprobante de compras', 'N', 'N', '00000000', 'A'),
         ('01', '00000000B14', 'Regímenes especiales', 'S', 'S', '00000000', 'A'),
         ('01', '00000000B15', 'Gubernamental', 'S', 'S', '00000000', 'A');
INSERT INTO clases_documentos (cia_codigo, cld_codigo, cld_descripcion, ncf_codigo, ncf_secuencia, ncf_secuencia_final, cld_estado)
  VALUES ('01', 'FT', 'FACTURA', '00000000B02', '00000000', 0, 'A'),
         ('01', 'CO', 'COMPRA PROV. INFORMAL', '00000000B11', '00000000', 0, 'A'),
         ('01', 'NC', 'NOTA DE CREDITO', '00000000B04', '00000000', 0, 'A');
INSERT INTO clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, ncf_codigo, ncf_secuencia, ncf_secuencia_final, cdl_estado)
  VALUES ('01', '02', 'FT', '00000000B01', '00000000', 500, 'A'),
         ('01', '02', 'FT', '00000000B02', '00000003', 5000, 'A'),
         ('01', '02', 'FT', '00000000B14', '00000000', 100, 'A'),
         ('01', '02', 'FT', '00000000B15', '00000000', 100, 'A'),
         ('01', '02', 'NC', '00000000B04', '00000000', 500, 'A'),
         ('01', '02', 'CO', '00000000B11', '00000000', 500, 'A');

-- Document types of every kind the system enters or posts, besides those
-- the catalogues brought (EA, SA, EI, TI, CC, CP, RQ, FC).
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_ediario_banco,
                              tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir,
                              tdo_ind_logo, tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'ET', 'Entrada por transferencia', 'TR', 'E', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'TV', 'Transferencia por reevaluación', 'TR', 'S', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'DP', 'División de productos', 'TR', 'E', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'SD', 'Salida por división', 'AJ', 'S', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'EF', 'Entrada por inventario físico', 'AJ', 'E', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A'),
         ('01', 'SF', 'Salida por inventario físico', 'AJ', 'S', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A');
UPDATE tipos_documentos SET tdo_codigo_entrada = 'ET' WHERE cia_codigo = '01' AND tdo_codigo IN ('TI', 'TV');
-- Purchasing: orders need an approval; purchases owe the supplier; an
-- informal supplier's purchase takes its fiscal receipt from the store's
-- B11 counter.
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_debito_credito,
                              tdo_ediario_banco, tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp,
                              tdo_requiere_autorizacion, tdo_requiere_revision, tdo_autorizar_imprimir, tdo_ind_logo,
                              tdo_ind_ncf, ncf_codigo, tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'OC', 'Orden de compra', 'OC', 'E', NULL, 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'N', NULL, 'C', 'A'),
         ('01', 'CO', 'Compra a suplidor', 'CO', 'E', 'C', 'N', 'S', 'S', 'S', 'N', 'N', 'N', 'N', 'N', NULL, 'C', 'A'),
         ('01', 'CI', 'Compra a suplidor informal', 'CO', 'E', 'C', 'N', 'S', 'S', 'S', 'N', 'N', 'N', 'N', 'S',
          '00000000B11', 'C', 'A'),
         ('01', 'DC', 'Devolución de compra', 'DC', 'S', 'D', 'N', 'S', 'N', 'S', 'N', 'N', 'N', 'N', 'N', NULL, 'C', 'A');
-- Sales and receivables: the documents the point-of-sale program writes and
-- those the receivables postings create.
INSERT INTO tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_entrada_salida,
                              tdo_ediario_banco, tdo_afecta_existencia, tdo_afecta_cxc, tdo_ind_cuadre_caja, tdo_ind_ncf,
                              tdo_formato_impresion, tdo_estado)
  VALUES ('01', 'FT', 'Factura a crédito', 'FT', 'D', 'S', 'N', 'S', 'S', 'N', 'S', 'M', 'A'),
         ('01', 'DV', 'Devolución de venta', 'DV', 'C', 'E', 'N', 'S', 'N', 'N', 'S', 'M', 'A'),
         ('01', 'RI', 'Recibo de ingreso', 'RI', 'C', NULL, 'N', 'N', 'S', 'S', 'N', 'M', 'A'),
         ('01', 'NC', 'Nota de crédito', 'NC', 'C', NULL, 'N', 'N', 'S', 'N', 'S', 'M', 'A'),
         ('01', 'ND', 'Nota de débito', 'ND', 'D', NULL, 'N', 'N', 'S', 'N', 'N', 'M', 'A'),
         ('01', 'RD', 'Crédito por devolución', 'NC', 'C', NULL, 'N', 'N', 'S', 'N', 'N', 'M', 'A')
  ON CONFLICT DO NOTHING;
UPDATE tipos_documentos SET tdo_ind_ncf = 'S' WHERE cia_codigo = '01' AND tdo_codigo = 'FC';

-- Every type is numbered at both locations by demo_month.sql, which adds
-- the month's types.

-- The module parameters the forms and postings read.
UPDATE parametros_inv
   SET par_tdo_entrada_fisico = 'EF', par_tdo_salida_fisico = 'SF', par_tdo_orden_compra = 'OC',
       tdo_compra = 'CO', tdo_devolucion_compra = 'DC',
       tdo_entrada_transferencia = 'ET', tdo_salida_transferencia = 'SD', par_aproximacion = 0
 WHERE cia_codigo = '01';
UPDATE parametros_fac
   SET par_tdo_iniciales = 'RI', par_fpa_codigo = 'EF', par_clt_codigo = 'CL-2', tdo_recibo_devolucion = 'RD'
 WHERE cia_codigo = '01';
UPDATE parametros_cxc
   SET tdo_nc = 'NC', tdo_nd = 'ND', par_cargos_auto = 'N', par_cargos = 0, par_cargos_gracia = 0,
       cargo_acumulativo = 'N', cargo_base_ultimo_pago = 'N'
 WHERE cia_codigo = '01';

-- A box of twelve units, for the articles bought by the box.
INSERT INTO unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad, unm_factor, unm_estado)
  VALUES ('CAJA', 'UND', 12, 12, 'A');

-- A dozen articles that control stock, with cost, price and ITBIS; the two
-- of the catalogues join them.
UPDATE articulos
   SET art_controla_existencia = 'S', art_ind_facturable = 'S', art_ind_impuesto = 'S', art_porciento_itbis = 18,
       art_markup = 30, art_otro_precio = art_precio, art_ind_ensamblado = 'N'
 WHERE cia_codigo = '01' AND art_codigo IN ('NEV-10', 'EST-4');
UPDATE articulos SET art_costo_promedio = 18000, art_ultimo_costo = 18000 WHERE cia_codigo = '01' AND art_codigo = 'NEV-10';
UPDATE articulos SET art_costo_promedio = 9500, art_ultimo_costo = 9500 WHERE cia_codigo = '01' AND art_codigo = 'EST-4';
INSERT INTO articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_codigo_barra, unm_codigo,
                       lin_codigo, sbl_codigo, mar_codigo, mod_codigo, art_precio, art_otro_precio, art_markup,
                       art_porciento_itbis, art_ind_impuesto, art_controla_existencia, art_ind_facturable,
                       art_aplica_descuento, art_modificar_precio, art_ind_ensamblado, art_costo_promedio,
                       art_ultimo_costo, art_estado)
  VALUES ('01', '01', 'NEV-14', 'Nevera de 14 pies', 'F14', '7460000000014', 'UND', 'EL', 'NEV', 'FRI', 'F10', 32000, 32000, 30, 18, 'S', 'S', 'S', 'S', 'N', 'N', 24000, 24000, 'A'),
         ('01', '01', 'EST-6', 'Estufa de 6 hornillas', 'E6', '7460000000026', 'UND', 'EL', 'EST', 'GEN', 'STD', 16500, 16500, 30, 18, 'S', 'S', 'S', 'S', 'N', 'N', 12500, 12500, 'A'),
         ('01', '01', 'LIC-2', 'Licuadora de 2 velocidades', 'L2', '7460000000033', 'UND', 'EL', 'EST', 'GEN', 'STD', 2500, 2500, 40, 18, 'S', 'S', 'S', 'S', 'N', 'N', 1500, 1500, 'A'),
         ('01', '01', 'MIC-1', 'Microondas de 1 pie', 'M1', '7460000000040', 'UND', 'EL', 'EST', 'GEN', 'STD', 5200, 5200, 35, 18, 'S', 'S', 'S', 'S', 'N', 'N', 3800, 3800, 'A'),
         ('01', '01', 'ABA-16', 'Abanico de pie 16 pulgadas', 'A16', '7460000000057', 'UND', 'EL', 'EST', 'GEN', 'STD', 1900, 1900, 40, 18, 'S', 'S', 'S', 'S', 'N', 'N', 1200, 1200, 'A'),
         ('01', '01', 'BOM-9', 'Bombillo LED de 9 vatios', 'B9', '7460000000064', 'UND', 'EL', 'EST', 'GEN', 'STD', 150, 150, 50, 18, 'S', 'S', 'S', 'S', 'N', 'N', 90, 90, 'A'),
         ('01', '01', 'VAS-6', 'Juego de 6 vasos', 'V6', '7460000000071', 'UND', 'EL', 'EST', 'GEN', 'STD', 450, 450, 50, 18, 'S', 'S', 'S', 'S', 'N', 'N', 280, 280, 'A'),
         ('01', '01', 'SAL-3', 'Juego de sala de 3 piezas', 'S3', '7460000000088', 'UND', 'MU', 'SAL', 'GEN', 'STD', 45000, 45000, 40, 18, 'S', 'S', 'S', 'S', 'N', 'N', 30000, 30000, 'A'),
         ('01', '01', 'SOF-2', 'Sofá de 2 plazas', 'SF2', '7460000000095', 'UND', 'MU', 'SAL', 'GEN', 'STD', 18000, 18000, 40, 18, 'S', 'S', 'S', 'S', 'N', 'N', 12000, 12000, 'A'),
         ('01', '01', 'MES-C', 'Mesa de centro', 'MC', '7460000000101', 'UND', 'MU', 'SAL', 'GEN', 'STD', 6500, 6500, 40, 18, 'S', 'S', 'S', 'S', 'N', 'N', 4200, 4200, 'A');
-- What each article sells for in its units; the bulbs and glasses also by
-- the box.
INSERT INTO unidades_medidas_articulos (cia_codigo, tpi_codigo, art_codigo, unm_codigo, art_precio, uma_estado, unm_descripcion)
  SELECT cia_codigo, tpi_codigo, art_codigo, 'UND', art_precio, 'A', 'Unidad'
    FROM articulos WHERE cia_codigo = '01' AND art_controla_existencia = 'S';
INSERT INTO unidades_medidas_articulos (cia_codigo, tpi_codigo, art_codigo, unm_codigo, art_precio, uma_estado, unm_descripcion)
  VALUES ('01', '01', 'BOM-9', 'CAJA', 1650, 'A', 'Caja de 12'),
         ('01', '01', 'VAS-6', 'CAJA', 4950, 'A', 'Caja de 12');
-- Stock at the main and showroom warehouses of the office and at the store.
INSERT INTO articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo,
                               ara_existencia_minima, ara_existencia_maxima, ara_punto_reorden)
  VALUES ('01', '01', '01', 'NEV-14', 8, 24000, 24000, 2, 20, 4),
         ('01', '01', '01', 'EST-6', 6, 12500, 12500, 2, 15, 3),
         ('01', '01', '01', 'LIC-2', 30, 1500, 1500, 5, 60, 10),
         ('01', '01', '01', 'MIC-1', 12, 3800, 3800, 3, 30, 5),
         ('01', '01', '01', 'ABA-16', 25, 1200, 1200, 5, 50, 10),
         ('01', '01', '01', 'BOM-9', 240, 90, 90, 48, 600, 96),
         ('01', '01', '01', 'VAS-6', 60, 280, 280, 12, 144, 24),
         ('01', '01', '01', 'SAL-3', 4, 30000, 30000, 1, 10, 2),
         ('01', '01', '01', 'SOF-2', 6, 12000, 12000, 1, 12, 2),
         ('01', '01', '01', 'MES-C', 10, 4200, 4200, 2, 20, 4),
         ('01', '02', '01', 'SAL-3', 1, 30000, 30000, 0, 2, 1),
         ('01', '02', '01', 'SOF-2', 1, 12000, 12000, 0, 2, 1),
         ('01', '03', '01', 'NEV-10', 5, 18000, 18000, 1, 10, 2),
         ('01', '03', '01', 'EST-4', 5, 9500, 9500, 1, 10, 2),
         ('01', '03', '01', 'NEV-14', 3, 24000, 24000, 1, 8, 2),
         ('01', '03', '01', 'EST-6', 2, 12500, 12500, 1, 6, 2),
         ('01', '03', '01', 'LIC-2', 12, 1500, 1500, 3, 30, 5),
         ('01', '03', '01', 'MIC-1', 6, 3800, 3800, 2, 15, 3),
         ('01', '03', '01', 'ABA-16', 10, 1200, 1200, 3, 25, 5),
         ('01', '03', '01', 'BOM-9', 120, 90, 90, 24, 300, 48),
         ('01', '03', '01', 'VAS-6', 36, 280, 280, 12, 72, 12),
         ('01', '03', '01', 'MES-C', 3, 4200, 4200, 1, 8, 2);

-- Suppliers: a company that charges ITBIS on its prices and needs a fiscal
-- receipt, and a person who issues none (the store gives the B11).
INSERT INTO suplidores (cia_codigo, sup_codigo, sup_nombre, sup_rnc, sup_estado, sup_direccion, sup_contacto, sup_telefono,
                        sup_email, tsu_codigo, cat_codigo, sup_dias_entregar, sup_markup_adicional, sup_cantidad_cuotas,
                        sup_ind_itbis, sup_transparentar_itbis, sup_ind_informal, sup_requiere_ncf)
  VALUES ('01', 'SUP-1', 'Distribuidora Caribe, S.R.L.', '130000001', 'A', 'Av. Duarte 200, Santo Domingo', 'Luis Gómez',
          '809-555-0300', 'ventas@caribe.example', 'LOC', '2-1-01', 7, 0, 1, 'S', 'N', 'N', 'S'),
         ('01', 'SUP-2', 'Ramón Peña (artesano)', '00100000001', 'A', 'Calle 3, Moca', 'Ramón Peña',
          '809-555-0400', NULL, 'LOC', '2-1-01', 3, 0, 1, 'N', 'N', 'S', 'N');

-- Customers: one who pays cash and one with credit and a limit; the
-- catalogues' Juana Martínez buys on credit too.
UPDATE clientes
   SET ven_codigo = 'V01', cob_codigo = 'C01', cpa_codigo = '30D', loc_codigo = '01', clt_limite_credito = 60000,
       clt_balance = 12500, clt_cedula = '00100000002', clt_estado = 'A'
 WHERE cia_codigo = '01' AND clt_codigo = 'CL-1';
INSERT INTO clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_cedula, clt_telefono, clt_direccion, clt_paga_itbis,
                      cob_codigo, ven_codigo, cpa_codigo, cgr_codigo, tcl_codigo, stc_codigo, loc_codigo, pro_codigo, sec_codigo,
                      clt_limite_credito, clt_balance, clt_rnc, ncf_codigo, clt_estado)
  VALUES ('01', 'CL-2', 'Cliente', 'de contado', NULL, NULL, 'Santiago', 'S', 'C01', 'V01', 'CON', 'GEN', 'PER', 'ACT', '02',
          'STI', 'CEN', 0, 0, NULL, '00000000B02', 'A'),
         ('01', 'CL-3', 'Ferretería Los Pinos, S.R.L.', '', NULL, '809-555-0500', 'Calle del Sol 12, Santiago', 'S', 'C01', 'V01',
          '30D', 'GEN', 'EMP', 'ACT', '02', 'STI', 'CEN', 50000, 0, '130000002', '00000000B01', 'A');

-- What the point-of-sale program left at the store today: a cash invoice and
-- a credit invoice waiting for "Autorizaciones" > "Facturas", and a return of
-- part of an invoice it already posted, waiting for "Autorizaciones" >
-- "Devoluciones". Prices carry 18 % ITBIS.
INSERT INTO facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, clt_nombres, ven_codigo, caj_codigo,
                      mon_codigo, mon_tasa, cpa_codigo, fac_fecha, fac_ncf, fac_bruto, fac_descuento, fac_subtotal, fac_impuesto,
                      fac_neto, fac_costo, usr_codigo_add, fecha_add)
  VALUES ('01', '02', 'FC', 201, 'P', 'CL-2', 'Cliente de contado', 'V01', '01', 'DOP', 1, 'CON', CURRENT_DATE,
          '00000000B0200000001', 5000, 0, 5000, 900, 5900, 3000, 'DEMO', CURRENT_DATE),
         ('01', '02', 'FT', 202, 'P', 'CL-3', 'Ferretería Los Pinos, S.R.L.', 'V01', '01', 'DOP', 1, '30D', CURRENT_DATE,
          '00000000B0100000001', 37900, 0, 37900, 6822, 44722, 27680, 'DEMO', CURRENT_DATE),
         ('01', '02', 'FC', 203, 'A', 'CL-2', 'Cliente de contado', 'V01', '01', 'DOP', 1, 'CON', CURRENT_DATE,
          '00000000B0200000002', 3800, 0, 3800, 684, 4484, 2400, 'DEMO', CURRENT_DATE);
INSERT INTO facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo, alm_codigo, unm_codigo,
                              dfa_fecha, dfa_cantidad, dfa_precio, dfa_precio_itbis, dfa_descuento, dfa_itbis, dfa_neto,
                              dfa_costo_unitario, dfa_costo_total, dfa_despacho_conduce, dfa_estado)
  VALUES ('01', '02', 'FC', 201, 1, '01', 'LIC-2', '03', 'UND', CURRENT_DATE, 2, 2500, 2950, 0, 900, 5900, 1500, 3000, 'N', 'P'),
         ('01', '02', 'FT', 202, 1, '01', 'NEV-14', '03', 'UND', CURRENT_DATE, 1, 32000, 37760, 0, 5760, 37760, 24000, 24000, 'N', 'P'),
         ('01', '02', 'FT', 202, 2, '01', 'ABA-16', '03', 'UND', CURRENT_DATE, 2, 1900, 2242, 0, 684, 4484, 1200, 2400, 'N', 'P'),
         ('01', '02', 'FT', 202, 3, '01', 'BOM-9', '03', 'UND', CURRENT_DATE, 8, 150, 177, 0, 216, 1416, 90, 720, 'N', 'P'),
         ('01', '02', 'FT', 202, 4, '01', 'VAS-6', '03', 'UND', CURRENT_DATE, 2, 450, 531, 0, 162, 1062, 280, 560, 'N', 'P'),
         ('01', '02', 'FC', 203, 1, '01', 'ABA-16', '03', 'UND', CURRENT_DATE, 2, 1900, 2242, 0, 684, 4484, 1200, 2400, 'N', 'A');
-- The posted invoice's stock exit, as its posting wrote it (the store's
-- stock above already counts it out).
INSERT INTO transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_referencia,
                               tri_costo_bruto, tri_costo_neto, mon_codigo, mon_tasa, tri_estado)
  VALUES ('01', '02', 'FC', 203, CURRENT_DATE, '03', 'FC-203', 2400, 2400, 'DOP', 1, 'A');
INSERT INTO transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo, tpi_codigo,
                                       art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total, dti_costo_neto,
                                       dti_estado)
  VALUES ('01', '02', 'FC', 203, 1, '03', '01', 'ABA-16', 'UND', 2, 1200, 2400, 2400, 'A');
INSERT INTO devoluciones_ventas (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dev_fecha, clt_codigo, cpa_codigo, alm_codigo,
                                 dev_estado, ven_codigo, mon_codigo, tdo_codigo_referencia, fac_codigo_referencia, dev_bruto,
                                 dev_descuento, dev_subtotal, dev_impuesto, dev_neto, dev_costo)
  VALUES ('01', '02', 'DV', 201, CURRENT_DATE, 'CL-2', 'CON', '03', 'P', 'V01', 'DOP', 'FC', 203, 1900, 0, 1900, 342, 2242, 1200);
INSERT INTO devoluciones_ventas_detalle (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dde_item, alm_codigo, tpi_codigo, art_codigo,
                                         unm_codigo, dde_cantidad, dde_fecha, dde_costo_unitario, dde_costo_total, dde_precio_itbis,
                                         dde_neto, dde_estado)
  VALUES ('01', '02', 'DV', 201, 1, '03', '01', 'ABA-16', 'UND', 1, CURRENT_DATE, 1200, 1200, 2242, 2242, 'P');
