-- The demo company a newcomer signs in to, also the fixture of the tests:
-- company 01 with division 01, location 01, warehouse 01 and user DEMO.
-- DEMO's password is "demo", stored in the sign-in's scrambled form (each
-- character exclusive-or 0xA5): d e m o -> Á À È Ê.
INSERT INTO monedas (mon_codigo, mon_descripcion, mon_simbolo) VALUES ('DOP', 'Peso dominicano', 'RD$');
INSERT INTO monedas (mon_codigo, mon_descripcion, mon_simbolo) VALUES ('USD', 'Dólar estadounidense', 'US$');
INSERT INTO companias (cia_codigo, cia_descripcion, cia_rnc, cia_direccion, cia_telefono, cia_itbis, mon_codigo)
  VALUES ('01', 'Compañía Demo, S.R.L.', '101000001', 'Av. Independencia 100, Santo Domingo', '809-555-0100', 18, 'DOP');
INSERT INTO divisiones (cia_codigo, div_codigo, descripcion) VALUES ('01', '01', 'División Principal');
INSERT INTO almacenes (cia_codigo, alm_codigo, alm_descripcion, alm_ind_facturable, alm_ind_principal, alm_estado)
  VALUES ('01', '01', 'Almacén Principal', 'S', 'S', 'A');
INSERT INTO localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_direccion, loc_ind_ncf, alm_default)
  VALUES ('01', '01', '01', 'Oficina Principal', 'Av. Independencia 100, Santo Domingo', 'N', '01');
INSERT INTO almacen_localidad (cia_codigo, alm_codigo, loc_codigo) VALUES ('01', '01', '01');
INSERT INTO tipos_inventario (cia_codigo, tpi_codigo, tpi_descripcion, tpi_estado) VALUES ('01', '01', 'Mercancía', 'A');
INSERT INTO usuarios (usr_codigo, usr_nombre, usr_password, usr_estado, usr_ind_administrador, usr_ver_costo)
  VALUES ('DEMO', 'Usuario de demostración', 'ÁÀÈÊ', 'A', 'S', 'S');
INSERT INTO usuario_compania (usr_codigo, cia_codigo) VALUES ('DEMO', '01');
INSERT INTO usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) VALUES ('01', 'DEMO', '01');
INSERT INTO parametros_inv (cia_codigo, par_costo_utilizado) VALUES ('01', 'P');
