-- What the statistics and comparatives read: a calendar of days, the fact
-- views over sales, cash and receivables, and the dimension views they are
-- joined to on the code alone.

-- One row per day. The texts repeat every year (March is 'Marzo' in any
-- year, day 60 of a year is always in 'Semana 09'), so the same range of two
-- years falls into the same columns of a pivot. Texts that would not sort by
-- themselves (months, weekdays) are ordered by their number column.
-- semana: blocks of seven days counted from 1 January (1 to 53), so a date
-- and the same date a year earlier share the week;
-- diadelasemana: 1 Monday .. 7 Sunday.
CREATE TABLE calendario (
  fecha DATE NOT NULL,
  ano INTEGER NOT NULL,
  mes INTEGER NOT NULL,
  dia INTEGER NOT NULL,
  semana INTEGER NOT NULL,
  diadelasemana INTEGER NOT NULL,
  trimestre INTEGER NOT NULL,
  semestre INTEGER NOT NULL,
  mesenletra VARCHAR(20),
  semanaenletra VARCHAR(20),
  diadelasemanaletra VARCHAR(20),
  trimestreenletra VARCHAR(20),
  semestreenletra VARCHAR(20),
  PRIMARY KEY (fecha)
);

-- The days the calendar holds: 1 January 2000 to 31 December 2060. A
-- document dated outside this span drops out of every statistic that joins
-- the calendar; widen both ends here (and the test of the span) to move it.
-- @sqlite
INSERT INTO calendario (fecha, ano, mes, dia, semana, diadelasemana, trimestre, semestre)
WITH RECURSIVE d(fecha) AS (
  SELECT '2000-01-01'
  UNION ALL
  SELECT date(fecha, '+1 day') FROM d WHERE fecha < '2060-12-31')
SELECT fecha,
       cast(strftime('%Y', fecha) AS INTEGER),
       cast(strftime('%m', fecha) AS INTEGER),
       cast(strftime('%d', fecha) AS INTEGER),
       (cast(strftime('%j', fecha) AS INTEGER) - 1) / 7 + 1,
       (cast(strftime('%w', fecha) AS INTEGER) + 6) % 7 + 1,
       (cast(strftime('%m', fecha) AS INTEGER) + 2) / 3,
       (cast(strftime('%m', fecha) AS INTEGER) + 5) / 6
  FROM d;
-- @postgresql
INSERT INTO calendario (fecha, ano, mes, dia, semana, diadelasemana, trimestre, semestre)
SELECT d::date,
       extract(year FROM d)::integer,
       extract(month FROM d)::integer,
       extract(day FROM d)::integer,
       (extract(doy FROM d)::integer - 1) / 7 + 1,
       extract(isodow FROM d)::integer,
       (extract(month FROM d)::integer + 2) / 3,
       (extract(month FROM d)::integer + 5) / 6
  FROM generate_series(DATE '2000-01-01', DATE '2060-12-31', INTERVAL '1 day') d;
-- @end

UPDATE calendario
   SET mesenletra = CASE mes WHEN 1 THEN 'Enero' WHEN 2 THEN 'Febrero' WHEN 3 THEN 'Marzo'
                             WHEN 4 THEN 'Abril' WHEN 5 THEN 'Mayo' WHEN 6 THEN 'Junio'
                             WHEN 7 THEN 'Julio' WHEN 8 THEN 'Agosto' WHEN 9 THEN 'Septiembre'
                             WHEN 10 THEN 'Octubre' WHEN 11 THEN 'Noviembre' ELSE 'Diciembre' END,
       semanaenletra = 'Semana ' || CASE WHEN semana < 10 THEN '0' ELSE '' END || semana,
       diadelasemanaletra = CASE diadelasemana WHEN 1 THEN 'Lunes' WHEN 2 THEN 'Martes'
                                 WHEN 3 THEN 'Miércoles' WHEN 4 THEN 'Jueves' WHEN 5 THEN 'Viernes'
                                 WHEN 6 THEN 'Sábado' ELSE 'Domingo' END,
       trimestreenletra = 'Trimestre ' || trimestre,
       semestreenletra = 'Semestre ' || semestre;

-- Dimension views: one row per code across all companies, taken from the
-- lowest company (and location) that has the code, so a fact joined on the
-- code alone is never counted twice.

CREATE VIEW bi_localidades AS
select l.cia_codigo,
       l.loc_codigo,
       l.div_codigo,
       l.loc_descripcion,
       l.loc_indicador_estadisticas
  from localidades l
 where not exists (select 1 from localidades x
                    where x.loc_codigo = l.loc_codigo and x.cia_codigo < l.cia_codigo);

CREATE VIEW bi_divisiones AS
select d.cia_codigo,
       d.div_codigo,
       d.descripcion div_descripcion
  from divisiones d
 where not exists (select 1 from divisiones x
                    where x.div_codigo = d.div_codigo and x.cia_codigo < d.cia_codigo);

CREATE VIEW bi_vendedores AS
select v.cia_codigo,
       v.ven_codigo,
       v.ven_nombre,
       v.div_codigo
  from vendedores v
 where not exists (select 1 from vendedores x
                    where x.ven_codigo = v.ven_codigo and x.cia_codigo < v.cia_codigo);

CREATE VIEW bi_tipos_documentos AS
select t.cia_codigo,
       t.tdo_codigo,
       t.tdo_descripcion,
       t.tdo_tipo
  from tipos_documentos t
 where not exists (select 1 from tipos_documentos x
                    where x.tdo_codigo = t.tdo_codigo and x.cia_codigo < t.cia_codigo);

CREATE VIEW bi_cobradores AS
select c.cia_codigo,
       c.cob_codigo,
       c.cob_nombre
  from cobradores c
 where not exists (select 1 from cobradores x
                    where x.cob_codigo = c.cob_codigo and x.cia_codigo < c.cia_codigo);

CREATE VIEW bi_grupos_clientes AS
select g.cia_codigo,
       g.cgr_codigo,
       g.cgr_descripcion
  from clientes_grupos g
 where not exists (select 1 from clientes_grupos x
                    where x.cgr_codigo = g.cgr_codigo and x.cia_codigo < g.cia_codigo);

-- The customer with its group and its collector's name, both of its own
-- company.
CREATE VIEW bi_clientes AS
select c.cia_codigo,
       c.clt_codigo,
       trim(coalesce(c.clt_nombres, '') || ' ' || coalesce(c.clt_apellidos, '')) clt_nombre,
       c.cgr_codigo,
       g.cgr_descripcion,
       c.cob_codigo,
       cob.cob_nombre
  from clientes c
       left join clientes_grupos g on g.cia_codigo = c.cia_codigo and g.cgr_codigo = c.cgr_codigo
       left join cobradores cob on cob.cia_codigo = c.cia_codigo and cob.cob_codigo = c.cob_codigo
 where not exists (select 1 from clientes x
                    where x.clt_codigo = c.clt_codigo and x.cia_codigo < c.cia_codigo);

CREATE VIEW bi_formas_pago AS
select f.cia_codigo,
       f.fpa_codigo,
       f.fpa_descripcion
  from formas_pago f
 where not exists (select 1 from formas_pago x
                    where x.fpa_codigo = f.fpa_codigo and x.cia_codigo < f.cia_codigo);

-- A box without the petty-cash mark counts as an ordinary box.
CREATE VIEW bi_caja AS
select c.cia_codigo,
       c.loc_codigo,
       c.caj_codigo,
       c.caj_descripcion,
       coalesce(c.caj_ind_cajachica, 'N') caj_ind_cajachica
  from caja c
 where not exists (select 1 from caja x
                    where x.caj_codigo = c.caj_codigo
                      and (x.cia_codigo < c.cia_codigo
                           or (x.cia_codigo = c.cia_codigo and x.loc_codigo < c.loc_codigo)));

-- Articles are joined on company and code: one row per company and article
-- (of the lowest inventory type holding the code), with its line, sub-line
-- and brand.
CREATE VIEW bi_articulos AS
select a.cia_codigo,
       a.art_codigo,
       a.lin_codigo,
       a.sbl_codigo,
       a.mar_codigo,
       a.art_descripcion,
       a.art_referencia,
       l.lin_descripcion,
       s.sbl_descripcion,
       m.mar_descripcion,
       coalesce(l.lin_descripcion, '') || ' - ' || coalesce(s.sbl_descripcion, '') descripcion_linea_sublinea
  from articulos a
       left join lineas l on l.cia_codigo = a.cia_codigo and l.lin_codigo = a.lin_codigo
       left join sublineas s on s.cia_codigo = a.cia_codigo and s.lin_codigo = a.lin_codigo
                            and s.sbl_codigo = a.sbl_codigo
       left join marcas m on m.cia_codigo = a.cia_codigo and m.mar_codigo = a.mar_codigo
 where not exists (select 1 from articulos x
                    where x.cia_codigo = a.cia_codigo and x.art_codigo = a.art_codigo
                      and x.tpi_codigo < a.tpi_codigo);

-- Lines and sub-lines feed look-up lists only, filtered by company: one row
-- per company and code.
CREATE VIEW bi_lineas AS
select l.cia_codigo,
       l.lin_codigo,
       l.lin_descripcion
  from lineas l;

CREATE VIEW bi_sublineas AS
select s.cia_codigo,
       s.lin_codigo,
       s.sbl_codigo,
       s.sbl_descripcion,
       coalesce(l.lin_descripcion, '') || ' - ' || coalesce(s.sbl_descripcion, '') descripcion_linea_sublinea
  from sublineas s
       left join lineas l on l.cia_codigo = s.cia_codigo and l.lin_codigo = s.lin_codigo;

-- Fact views. Each row carries its document's key (cia_codigo, loc_codigo,
-- tdo_codigo, doc_numero and, for lines, doc_item), so rows of two years
-- put together with "union" never merge. None repeats a name the
-- comparatives add to their work tables (div_codigo, the calendar columns,
-- the year amounts, the dimension names).

-- Invoices and sales returns, one row per document. A return carries its
-- amounts negated, its own status and the sale condition of the invoice it
-- returns; a sale is 'CREDITO' when its type goes to receivables.
CREATE VIEW bi_facturas_devoluciones AS
select f.fac_fecha fecha,
       f.cia_codigo,
       f.loc_codigo,
       f.tdo_codigo,
       f.fac_codigo doc_numero,
       f.ven_codigo,
       f.clt_codigo,
       f.fac_estado,
       case when t.tdo_afecta_cxc = 'S' then 'CREDITO' else 'CONTADO' end fac_condicion_venta,
       coalesce(f.fac_subtotal, 0) fac_subtotal,
       coalesce(f.fac_impuesto, 0) fac_impuesto,
       coalesce(f.fac_neto, 0) fac_neto,
       coalesce(f.fac_costo, 0) fac_costo_tienda
  from facturas f
       left join tipos_documentos t on t.cia_codigo = f.cia_codigo and t.tdo_codigo = f.tdo_codigo
union all
select d.dev_fecha,
       d.cia_codigo,
       d.loc_codigo,
       d.tdo_codigo,
       d.dev_codigo,
       d.ven_codigo,
       d.clt_codigo,
       d.dev_estado,
       case when t.tdo_afecta_cxc = 'S' then 'CREDITO' else 'CONTADO' end,
       0 - coalesce(d.dev_subtotal, 0),
       0 - coalesce(d.dev_impuesto, 0),
       0 - coalesce(d.dev_neto, 0),
       0 - coalesce(d.dev_costo, 0)
  from devoluciones_ventas d
       left join tipos_documentos t on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo_referencia;

-- Invoice and return lines with their document's date, status, salesperson
-- and sale condition; return quantities and amounts negated.
CREATE VIEW bi_facturas_detalle_devoluciones AS
select f.fac_fecha fecha,
       l.cia_codigo,
       l.loc_codigo,
       l.tdo_codigo,
       l.fac_codigo doc_numero,
       l.dfa_item doc_item,
       f.ven_codigo,
       f.clt_codigo,
       l.art_codigo,
       f.fac_estado,
       case when t.tdo_afecta_cxc = 'S' then 'CREDITO' else 'CONTADO' end fac_condicion_venta,
       coalesce(l.dfa_cantidad, 0) dfa_cantidad,
       coalesce(l.dfa_neto, 0) dfa_neto
  from facturas_detalle l
       inner join facturas f on f.cia_codigo = l.cia_codigo and f.loc_codigo = l.loc_codigo
                            and f.tdo_codigo = l.tdo_codigo and f.fac_codigo = l.fac_codigo
       left join tipos_documentos t on t.cia_codigo = f.cia_codigo and t.tdo_codigo = f.tdo_codigo
union all
select d.dev_fecha,
       l.cia_codigo,
       l.loc_codigo,
       l.tdo_codigo,
       l.dev_codigo,
       l.dde_item,
       d.ven_codigo,
       d.clt_codigo,
       l.art_codigo,
       d.dev_estado,
       case when t.tdo_afecta_cxc = 'S' then 'CREDITO' else 'CONTADO' end,
       0 - coalesce(l.dde_cantidad, 0),
       0 - coalesce(l.dde_neto, 0)
  from devoluciones_ventas_detalle l
       inner join devoluciones_ventas d on d.cia_codigo = l.cia_codigo and d.loc_codigo = l.loc_codigo
                                       and d.tdo_codigo = l.tdo_codigo and d.dev_codigo = l.dev_codigo
       left join tipos_documentos t on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo_referencia;

-- Cash-register lines as written, status included (a line without status
-- keeps a null), with the name of the document type that wrote them.
CREATE VIEW bi_cuadre_caja_detalle AS
select c.trs_fecha fecha,
       c.cia_codigo,
       c.loc_codigo,
       c.caj_codigo,
       c.tdo_codigo,
       c.trs_numero doc_numero,
       c.ccd_item doc_item,
       c.fpa_codigo,
       c.ccd_estado,
       c.trs_monto,
       t.tdo_descripcion
  from cuadre_caja_detalle c
       left join tipos_documentos t on t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo;

-- Application lines of receivables documents, dated by their document, with
-- the customer of the document they apply to. dcc_monto is what the line
-- pays of the instalment, dcc_cargo the late charge, dcc_total both.
CREATE VIEW bi_transacciones_cxc_detalle AS
select d.cxc_fecha fecha,
       d.cia_codigo,
       d.loc_codigo,
       d.tdo_codigo,
       d.cxc_codigo doc_numero,
       d.dcc_item doc_item,
       d.clt_codigo,
       d.cob_codigo_cxc,
       d.cxc_estado,
       d.tdo_tipo,
       d.tdo_debito_credito,
       coalesce(d.dcc_monto, 0) + coalesce(d.dcc_cargo, 0) dcc_total,
       coalesce(d.dcc_cargo, 0) dcc_cargo,
       coalesce(d.dcc_monto, 0) dcc_monto
  from viewtransacciones_cxc_detalle d;

-- Open receivables: what customers owe, each open instalment (a balance
-- above 0.5) of a posted invoice or payment agreement of debit kind once,
-- dated by its document, up to today as the aging report of today reads
-- them. A receipt or note is not owed: what it applied is already off the
-- instalments' balances, and the balance it keeps of its own would take it
-- off again. edad bands the days past the due date at the time of reading.
CREATE VIEW bi_cartera AS
select x.fecha,
       x.cia_codigo,
       x.loc_codigo,
       x.tdo_codigo,
       x.doc_numero,
       x.doc_item,
       x.clt_codigo,
       x.cob_codigo,
       x.tdo_descripcion,
       x.cxc_balance,
       case when x.atraso <= 0 then 'A. Por vencer'
            when x.atraso <= 30 then 'B. 1 a 30 días'
            when x.atraso <= 60 then 'C. 31 a 60 días'
            when x.atraso <= 90 then 'D. 61 a 90 días'
            when x.atraso <= 120 then 'E. 91 a 120 días'
            else 'F. Más de 120 días' end edad
  from (select c.cxc_fecha fecha,
               c.cia_codigo,
               c.loc_codigo,
               c.tdo_codigo,
               c.cxc_codigo doc_numero,
               c.cxc_item doc_item,
               c.clt_codigo,
               c.cob_codigo,
               t.tdo_descripcion,
               c.cxc_balance,
               datediff('day', coalesce(c.cxc_fecha_vence, c.cxc_fecha), getdate()) atraso
          from transacciones_cxc c
               join tipos_documentos t on t.cia_codigo = c.cia_codigo and t.tdo_codigo = c.tdo_codigo
         where c.cxc_estado = 'A' and c.cxc_balance > 0.5
           and t.tdo_tipo in ('FT','AC') and t.tdo_debito_credito = 'D'
           and datediff('day', c.cxc_fecha, getdate()) >= 0) x;

-- The name the collections statistics read for the application lines.
CREATE VIEW viewtransaccion_cxc_detalle AS
select * from viewtransacciones_cxc_detalle;

-- A salesperson's returns and credit notes of a period, read once per
-- salesperson as the sales and commission reports close each one.
CREATE INDEX ix_devoluciones_ventas_vendedor ON devoluciones_ventas (cia_codigo, ven_codigo, dev_fecha);
CREATE INDEX ix_transacciones_cxc_vendedor ON transacciones_cxc (cia_codigo, ven_codigo, cxc_fecha);
