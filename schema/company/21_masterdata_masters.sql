-- ---------------------------------------------------------------------------
-- Company database: supplier and article masters.

-- Suppliers: identity, fiscal behaviour, accounts and purchasing terms.
ALTER TABLE suplidores ADD COLUMN sup_direccion VARCHAR(200);
ALTER TABLE suplidores ADD COLUMN sup_contacto VARCHAR(100);
ALTER TABLE suplidores ADD COLUMN sup_telefono VARCHAR(30);
ALTER TABLE suplidores ADD COLUMN sup_telefono_otro VARCHAR(30);
ALTER TABLE suplidores ADD COLUMN sup_fax VARCHAR(30);
ALTER TABLE suplidores ADD COLUMN sup_email VARCHAR(100);
ALTER TABLE suplidores ADD COLUMN sup_cuenta_banco VARCHAR(40);
ALTER TABLE suplidores ADD COLUMN tsu_codigo VARCHAR(10);
ALTER TABLE suplidores ADD COLUMN cat_codigo VARCHAR(12);
ALTER TABLE suplidores ADD COLUMN cat_gasto VARCHAR(12);
ALTER TABLE suplidores ADD COLUMN cat_retencion VARCHAR(12);
ALTER TABLE suplidores ADD COLUMN sup_retencion NUMERIC(9,4) DEFAULT 0;
ALTER TABLE suplidores ADD COLUMN sup_dias_entregar INTEGER DEFAULT 0;
ALTER TABLE suplidores ADD COLUMN sup_markup_adicional NUMERIC(9,4) DEFAULT 0;
ALTER TABLE suplidores ADD COLUMN sup_cantidad_cuotas INTEGER DEFAULT 1;
ALTER TABLE suplidores ADD COLUMN sup_ind_itbis VARCHAR(1) DEFAULT 'S';
ALTER TABLE suplidores ADD COLUMN sup_transparentar_itbis VARCHAR(1) DEFAULT 'S';
ALTER TABLE suplidores ADD COLUMN sup_ind_informal VARCHAR(1) DEFAULT 'N';
ALTER TABLE suplidores ADD COLUMN sup_requiere_ncf VARCHAR(1) DEFAULT 'S';

-- Components of a kit: their unit cost and the cost of the quantity.
ALTER TABLE articulos_ensamblados ADD COLUMN art_costo NUMERIC(18,4) DEFAULT 0;
ALTER TABLE articulos_ensamblados ADD COLUMN art_total NUMERIC(18,4) DEFAULT 0;
ALTER TABLE articulos_ensamblados ADD COLUMN are_estado VARCHAR(1) DEFAULT 'A';

-- Sale price of an article in each of its units of measure; unm_descripcion
-- keeps the unit's description as it was at the last save.
CREATE TABLE unidades_medidas_articulos (
  cia_codigo VARCHAR(10) NOT NULL,
  tpi_codigo VARCHAR(10) NOT NULL,
  art_codigo VARCHAR(20) NOT NULL,
  unm_codigo VARCHAR(8) NOT NULL,
  art_precio NUMERIC(18,4) DEFAULT 0,
  uma_estado VARCHAR(1) DEFAULT 'A',
  unm_descripcion VARCHAR(100),
  PRIMARY KEY (cia_codigo, tpi_codigo, art_codigo, unm_codigo)
);

-- Sales invoices: the key, the status and the articles of their lines, which
-- the article's inactivation reads. fac_estado 'P' pending, 'A' posted.
CREATE TABLE facturas (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fac_codigo INTEGER NOT NULL,
  fac_estado VARCHAR(1) DEFAULT 'P',
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fac_codigo)
);

CREATE TABLE facturas_detalle (
  cia_codigo VARCHAR(10) NOT NULL,
  loc_codigo VARCHAR(10) NOT NULL,
  tdo_codigo VARCHAR(10) NOT NULL,
  fac_codigo INTEGER NOT NULL,
  dfa_item INTEGER NOT NULL,
  tpi_codigo VARCHAR(10),
  art_codigo VARCHAR(20),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item)
);
-- A server's index of the same name carries what an article's sales read
-- (see 91_sales_invoices_folded_keys.sql).
-- @sqlite
CREATE INDEX ix_facturas_detalle_art ON facturas_detalle (cia_codigo, art_codigo);
-- @end

-- Which supplier each article was bought from: company, article and supplier
-- of the lines of purchase documents.
CREATE VIEW viewarticulo_suplidor AS
select distinct d.cia_codigo,
       d.art_codigo,
       t.sup_codigo
  from transacciones_inv_detalle d
       inner join transacciones_inv t
         on t.cia_codigo = d.cia_codigo and t.loc_codigo = d.loc_codigo and t.tdo_codigo = d.tdo_codigo
        and t.tri_codigo = d.tri_codigo
       inner join tipos_documentos tdo on tdo.cia_codigo = t.cia_codigo and tdo.tdo_codigo = t.tdo_codigo
 where tdo.tdo_tipo = 'CO'
   and t.sup_codigo is not null;
