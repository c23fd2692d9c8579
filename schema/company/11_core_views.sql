-- Company database: views of the session core.
-- Written once for both database engines: || for joining text, coalesce,
-- nothing that only one of the two engines understands.

-- Companies a user may enter, with the user's name and numeric id (the
-- option-group editors list a company's users from here) and the company
-- columns the session takes over when the company is chosen.
CREATE VIEW viewcompania_usuario AS
select uc.usr_codigo,
       u.usuarioid,
       u.usr_nombre,
       u.usr_estado,
       c.cia_codigo,
       c.cia_descripcion,
       c.mon_codigo,
       c.cia_rnc,
       c.cia_direccion,
       c.cia_telefono,
       c.cia_itbis,
       c.cia_ncf_cialoc,
       c.cia_ncf_tiposecuencia
  from usuario_compania uc
       inner join companias c on c.cia_codigo = uc.cia_codigo
       inner join usuarios u on u.usr_codigo = uc.usr_codigo;

-- Locations a user may work in, with their company and division. The user's
-- divisions are the divisions of these locations.
CREATE VIEW viewlocalidad_usuario AS
select ul.usr_codigo,
       u.usuarioid,
       u.usr_nombre,
       ul.cia_codigo,
       c.cia_descripcion,
       l.div_codigo,
       d.descripcion div_descripcion,
       ul.loc_codigo,
       l.loc_descripcion,
       l.loc_ind_ncf,
       l.loc_tipo_impresion,
       l.alm_default
  from usuarios_localidades ul
       inner join localidades l on l.cia_codigo = ul.cia_codigo and l.loc_codigo = ul.loc_codigo
       inner join companias c on c.cia_codigo = ul.cia_codigo
       inner join usuarios u on u.usr_codigo = ul.usr_codigo
       left join divisiones d on d.cia_codigo = l.cia_codigo and d.div_codigo = l.div_codigo;

-- Warehouses serving each location: the ones linked to it, plus its default
-- warehouse, which serves it whether or not anybody linked it.
CREATE VIEW viewalmacen_localidad AS
select x.cia_codigo,
       x.loc_codigo,
       x.alm_codigo,
       a.alm_descripcion,
       '[' || x.alm_codigo || '] ' || coalesce(a.alm_descripcion, '') alm_descripcion_codigo,
       a.alm_ind_facturable,
       a.alm_ind_principal,
       a.alm_estado
  from (select al.cia_codigo, al.loc_codigo, al.alm_codigo
          from almacen_localidad al
        union
        select l.cia_codigo, l.loc_codigo, l.alm_default
          from localidades l
         where l.alm_default is not null
           and l.alm_default <> '') x
       inner join almacenes a on a.cia_codigo = x.cia_codigo and a.alm_codigo = x.alm_codigo;

-- Warehouses a user reaches through the locations assigned to the user: one
-- row per location and warehouse. Grouped by warehouse it gives the user's
-- warehouses in a company.
CREATE VIEW viewalmacen_localidad_usuario AS
select ul.cia_codigo,
       ul.loc_codigo,
       ul.usr_codigo,
       v.alm_codigo,
       v.alm_descripcion,
       v.alm_ind_facturable,
       v.alm_ind_principal,
       v.alm_estado
  from usuarios_localidades ul
       inner join viewalmacen_localidad v on v.cia_codigo = ul.cia_codigo and v.loc_codigo = ul.loc_codigo;

-- Option groups with their company. Groups keep the company as a number, so
-- the company code is compared without its leading zeros ('01' is company 1).
CREATE VIEW viewgrupo_opciones AS
select g.id_grupo_opciones,
       g.companiaid,
       c.cia_codigo,
       c.cia_descripcion,
       g.modulo,
       g.codigo,
       g.descripcion,
       g.comentario
  from grupo_opciones g
       left join companias c
         on coalesce(nullif(ltrim(c.cia_codigo, '0'), ''), '0') = cast(g.companiaid as varchar(12));

-- Stock of each article per warehouse with the article's names and its costs
-- with sales tax added (an article without a rate counts as 0 there);
-- porciento_itbis_articulo is the rate as the article keeps it, so that the
-- statistics leave the cost with tax of an article without one empty.
CREATE VIEW viewarticulos_almacen AS
select ara.cia_codigo,
       ara.tpi_codigo,
       ara.alm_codigo,
       alm.alm_descripcion,
       ara.art_codigo,
       art.art_descripcion,
       art.art_referencia,
       art.art_codigo_barra,
       art.art_ubicacion,
       art.unm_codigo,
       art.lin_codigo,
       art.sbl_codigo,
       art.mar_codigo,
       art.art_estado,
       art.art_precio,
       coalesce(art.art_porciento_itbis, 0) art_porciento_itbis,
       art.art_porciento_itbis porciento_itbis_articulo,
       ara.ara_existencia,
       ara.ara_backorder,
       ara.ara_costo_promedio,
       ara.ara_ultimo_costo,
       ara.ara_costo_estandar,
       ara.ara_fecha_fin_existencia,
       ara.ara_existencia_minima,
       ara.ara_existencia_maxima,
       ara.ara_punto_reorden,
       ara.ara_ultimo_costo * (1 + coalesce(art.art_porciento_itbis, 0) / 100.0) ara_ultimo_costo_masitbis,
       ara.ara_costo_promedio * (1 + coalesce(art.art_porciento_itbis, 0) / 100.0) ara_costo_promedio_masitbis
  from articulos_almacen ara
       inner join articulos art
         on art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo and art.art_codigo = ara.art_codigo
       left join almacenes alm on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo;

-- Inventory documents with the class and direction of their type.
CREATE VIEW vwtransacciones_inv AS
select tri.*,
       tdo.tdo_tipo,
       tdo.tdo_descripcion,
       tdo.tdo_entrada_salida
  from transacciones_inv tri
       left join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo;

-- Supplier invoices held in payables, one row per document, for the check
-- that a supplier's invoice (by its reference or its fiscal receipt number)
-- is not entered twice.
CREATE VIEW vwfacturas_cxp AS
select distinct cxp.cia_codigo,
       cxp.loc_codigo,
       cxp.tdo_codigo,
       cxp.sup_codigo,
       cxp.cxp_codigo fcp_codigo,
       cxp.cxp_referencia fcp_referencia,
       cxp.cxp_ncf fcp_ncf,
       cxp.cxp_fecha fcp_fecha,
       cxp.cxp_estado fcp_estado
  from transacciones_cxp cxp;
