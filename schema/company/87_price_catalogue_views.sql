-- What the printed price lists and the product catalogue read: each
-- article's stock per warehouse with its cost and the prices worked out from
-- it, and each article with the names of its line, sub-line and brand.

-- One row per stock row (company, warehouse, inventory type, article).
-- costo_unitario is the company's cost in use (parametros_inv.par_costo_utilizado:
-- 'U' last cost, 'E' standard, any other letter or no parameters the average),
-- the cost the sales and price changes work from. The calculated prices raise
-- it as those do: by the article's cost markup, then by the minimum margin of
-- a cash sale (art_precio_venta_minimo, the floor of a cash sale) or by the
-- sales margin (art_precio_venta, what a cost change would set as price). A
-- percentage left empty counts as 0. costo_unitario_mas_itbis adds the
-- article's sales-tax rate to the cost; art_precio is the price in force.
CREATE VIEW viewprecio_venta AS
select ara.cia_codigo,
       cia.cia_descripcion,
       ara.alm_codigo,
       alm.alm_descripcion,
       ara.tpi_codigo,
       ara.art_codigo,
       art.art_descripcion,
       art.art_referencia,
       art.lin_codigo,
       art.sbl_codigo,
       art.mar_codigo,
       lin.lin_descripcion,
       sbl.sbl_descripcion,
       mar.mar_descripcion,
       ara.ara_existencia,
       ara.costo_unitario,
       ara.costo_unitario * (1 + coalesce(art.art_porciento_itbis, 0) / 100.0) costo_unitario_mas_itbis,
       coalesce(art.art_margen_minimo_venta, 0) art_margen_minimo_venta,
       ara.costo_unitario * (1 + coalesce(art.art_markup_costo, 0) / 100.0)
         * (1 + coalesce(art.art_margen_minimo_venta, 0) / 100.0) art_precio_venta_minimo,
       coalesce(art.art_markup, 0) art_markup,
       ara.costo_unitario * (1 + coalesce(art.art_markup_costo, 0) / 100.0)
         * (1 + coalesce(art.art_markup, 0) / 100.0) art_precio_venta,
       art.art_precio
  from (select a.cia_codigo, a.alm_codigo, a.tpi_codigo, a.art_codigo, a.ara_existencia,
               case p.par_costo_utilizado
                 when 'U' then a.ara_ultimo_costo
                 when 'E' then a.ara_costo_estandar
                 else a.ara_costo_promedio
               end costo_unitario
          from articulos_almacen a
               left join parametros_inv p on p.cia_codigo = a.cia_codigo) ara
       inner join articulos art
         on art.cia_codigo = ara.cia_codigo and art.tpi_codigo = ara.tpi_codigo and art.art_codigo = ara.art_codigo
       inner join companias cia on cia.cia_codigo = ara.cia_codigo
       inner join almacenes alm on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo
       left join lineas lin on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo
       left join sublineas sbl on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo
                              and sbl.sbl_codigo = art.sbl_codigo
       left join marcas mar on mar.cia_codigo = art.cia_codigo and mar.mar_codigo = art.mar_codigo;

-- One row per article of a company (of each inventory type holding its code),
-- active or not, with or without stock. art_otro_precio is the article's
-- second price as stored, the wholesale price.
CREATE VIEW viewarticulos AS
select art.cia_codigo,
       cia.cia_descripcion,
       art.tpi_codigo,
       art.art_codigo,
       art.art_descripcion,
       art.art_referencia,
       art.art_estado,
       art.lin_codigo,
       lin.lin_descripcion,
       art.sbl_codigo,
       sbl.sbl_descripcion,
       art.mar_codigo,
       mar.mar_descripcion,
       art.art_precio,
       art.art_otro_precio
  from articulos art
       inner join companias cia on cia.cia_codigo = art.cia_codigo
       left join lineas lin on lin.cia_codigo = art.cia_codigo and lin.lin_codigo = art.lin_codigo
       left join sublineas sbl on sbl.cia_codigo = art.cia_codigo and sbl.lin_codigo = art.lin_codigo
                              and sbl.sbl_codigo = art.sbl_codigo
       left join marcas mar on mar.cia_codigo = art.cia_codigo and mar.mar_codigo = art.mar_codigo;
