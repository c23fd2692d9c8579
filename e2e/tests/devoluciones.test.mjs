// The demo user posts a pending sales return from Autorizaciones >
// Devoluciones de facturas (the goods come back into stock and the return is
// credited on the invoice's instalment), then takes a posted invoice back to
// pending from DesActualizaciones > Facturas with a cause.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, openItem } from '../lib.mjs';

let browser;
before(async () => {
  browser = await launch();
  demoSql(`insert or ignore into parametros_cxc (cia_codigo, par_cob_codigo) values ('01', 'C01');
    insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito,
      tdo_entrada_salida, tdo_afecta_existencia, tdo_afecta_cxc, tdo_estado) values
      ('01', 'EVF', 'Factura e2e', 'FT', 'D', 'S', 'S', 'S', 'A'),
      ('01', 'EVD', 'Devolucion e2e', 'DV', 'C', 'E', 'S', 'N', 'A');
    insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, art_controla_existencia)
      values ('01', '01', 'E2ER', 'Radio e2e', 'UND', 'S');
    insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia)
      values ('01', '01', '01', 'E2ER', 10);
    insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, fac_fecha, fac_neto)
      values ('01', '01', 'EVF', 71, 'A', 'CL-1', date('now'), 500), ('01', '01', 'EVF', 72, 'A', 'CL-1', date('now'), 300);
    insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo, alm_codigo,
      dfa_cantidad, dfa_estado) values ('01', '01', 'EVF', 71, 1, '01', 'E2ER', '01', 5, 'A'),
      ('01', '01', 'EVF', 72, 1, '01', 'E2ER', '01', 3, 'A');
    insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo,
      cxc_fecha, cxc_monto_original, cxc_balance, cxc_estado) values
      ('01', '01', 'EVF', 71, 1, '01', 'CL-1', date('now'), 500, 500, 'A'),
      ('01', '01', 'EVF', 72, 1, '01', 'CL-1', date('now'), 300, 300, 'A');
    insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado)
      values ('01', '01', 'EVF', 72, date('now'), '01', 'A');
    insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo, tpi_codigo,
      art_codigo, unm_codigo, dti_cantidad, dti_estado) values ('01', '01', 'EVF', 72, 1, '01', '01', 'E2ER', 'UND', 3, 'A');
    insert into devoluciones_ventas (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dev_fecha, clt_codigo, cpa_codigo,
      alm_codigo, dev_estado, tdo_codigo_referencia, fac_codigo_referencia, dev_neto)
      values ('01', '01', 'EVD', 71, date('now'), 'CL-1', 'CON', '01', 'P', 'EVF', 71, 200);
    insert into devoluciones_ventas_detalle (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dde_item, dde_fecha, alm_codigo,
      tpi_codigo, art_codigo, unm_codigo, dde_cantidad, dde_precio_itbis, dde_neto, dde_estado)
      values ('01', '01', 'EVD', 71, 1, date('now'), '01', '01', 'E2ER', 'UND', 2, 100, 200, 'P');`);
});
after(async () => { await browser.close(); });

test('a pending return is posted from Autorizaciones > Devoluciones de facturas', async () => {
  const page = await toMenu(browser);
  await openItem(page, 'Autorizaciones', 'Devoluciones de facturas');
  const form = control(page, 'fautorizaciondevolucionesdefacturas');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="framefiltro.dtpinicio"] input[type=text]').fill('01/01/2000');
  await form.locator('[data-name="framefiltro.dtpfin"] input[type=text]').fill('31/12/2099');
  await form.locator('[data-name="framefiltro.UniButton1"]').click();
  await idle(page);
  await form.locator('[data-name="gridtransacciones"] tbody tr', { hasText: 'EVD' }).click();
  await idle(page);
  await form.locator('.tabs > .tab', { hasText: 'Información de la devolución' }).click();
  await idle(page);
  await form.locator('[data-name="griddetalle"] tbody tr', { hasText: 'E2ER' }).waitFor();
  await form.locator('[data-name="btnproceso"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'proceso terminado');
  assert.equal(demoSql("select dev_estado from devoluciones_ventas where tdo_codigo = 'EVD' and dev_codigo = 71"), 'A');
  assert.equal(Number(demoSql("select ara_existencia from articulos_almacen where art_codigo = 'E2ER'")), 12);
  assert.equal(Number(demoSql("select cxc_balance from transacciones_cxc where tdo_codigo = 'EVF' and cxc_codigo = 71")), 300);
  await page.close();
});

test('a posted invoice is reversed with a cause from DesActualizaciones > Facturas', async () => {
  const page = await toMenu(browser);
  await openItem(page, 'DesActualizaciones', 'Facturas');
  const form = control(page, 'fdesactualizacionfacturas');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="framefiltro.dbltipodocmto"] select').selectOption('EVF');
  await idle(page);
  await form.locator('[data-name="framefiltro.editnumero"] input').fill('72');
  await form.locator('[data-name="framefiltro.btnbuscar"]').click();
  await idle(page);
  await form.locator('[data-name="framefiltro.memcausa"] textarea').fill('Factura duplicada');
  await form.locator('[data-name="framefiltro.btnDesactualizar"]').click();
  await idle(page);
  await form.locator('[data-name="framefiltro.frameaceptar.btnAceptar"]').click();
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'Proceso Terminado');
  assert.equal(demoSql("select fac_estado from facturas where tdo_codigo = 'EVF' and fac_codigo = 72"), 'P');
  assert.equal(demoSql("select count(*) from transacciones_cxc where tdo_codigo = 'EVF' and cxc_codigo = 72"), '0');
  assert.match(demoSql("select comentario from proceso_ejecutado where proceso = 'DesActualizacion'"), /CAUSA: Factura duplicada/);
  await page.close();
});
