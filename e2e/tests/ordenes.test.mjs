// The demo user opens "Ordenes de compras" from Compras, picks the supplier
// and the payment condition, keys two lines of the demo articles, saves and
// prints the order; a supervisor then approves it under Autorizaciones.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql as sql, gridCell as cell, saveDocument, printDocument } from '../lib.mjs';

let browser;
// The demo's own parameters, given back when the file ends.
let parametros;
before(async () => {
  browser = await launch();
  parametros = sql("select coalesce(par_tdo_orden_compra, '') from parametros_inv where cia_codigo = '01'").split('|');
});
after(async () => {
  await browser.close();
  sql(`update parametros_inv set par_tdo_orden_compra = nullif('${parametros[0]}', '') where cia_codigo = '01'`);
});

async function openMenu(page, group, caption) {
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: new RegExp(`^${group}$`) }) }).click();
  await page.locator('.tree-text:visible', { hasText: new RegExp(`^${caption}$`) }).first().click();
}

test('a purchase order of two lines is saved, printed and approved', async () => {
  sql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_requiere_autorizacion)
         values ('01', 'E2O', 'Orden de compra e2e', 'OC', 'N');
       update parametros_inv set par_tdo_orden_compra = 'E2O' where cia_codigo = '01';
       insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_transparentar_itbis, sup_estado)
         values ('01', 'E2S', 'Distribuidora e2e', 'N', 'N', 'A');`);
  const page = await toMenu(browser);
  await openMenu(page, 'Compras', 'Ordenes de compras');
  const form = control(page, 'fordenesdecompras');
  await form.waitFor();
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);

  await input('editsup_codigo').fill('E2S');
  await input('editsup_codigo').press('Tab');
  await idle(page);
  assert.equal(await input('editsuplidor').inputValue(), 'Distribuidora e2e');
  await form.locator('[data-name="UniButton2"]').click();
  await idle(page);
  await form.locator('[data-name="framecondiciones.UniDBGrid1"] tbody tr', { hasText: 'Contado' }).first().click();
  await idle(page);
  await form.locator('[data-name="framecondiciones.unibutton2"]').click();
  await idle(page);
  assert.equal(await input('editCondicionPago').inputValue(), 'Contado');

  const lines = [['NEV-10', '2', '100', '10'], ['EST-4', '3', '50', '0']];
  for (const [i, [code, qty, cost, discount]] of lines.entries()) {
    await input('editart_codigo').fill(code);
    await input('editart_codigo').press('Tab');
    await idle(page);
    await input('editdti_cantidad').fill(qty);
    await input('editdti_cantidad').press('Tab');
    await idle(page);
    await input('editdti_costo').fill(cost);
    await input('editdti_costo').press('Tab');
    await idle(page);
    await input('editdti_descuento').fill(discount);
    await form.locator('[data-name="btnok"]').click();
    await idle(page);
    await cell(form, i, 0).filter({ hasText: code }).waitFor();
  }
  // 2 x 100 less 10 % plus 3 x 50, no ITBIS from this supplier.
  assert.equal(await input('edittotal').inputValue(), '330.00');

  const numero = await saveDocument(page, form);
  assert.match(numero, /^\d+$/);
  assert.equal(sql(`select count(*) || ' ' || max(dti_monto_descuento) from orden_compra_detalle where tdo_codigo = 'E2O' and tri_codigo = ${numero}`), '2 20.0');

  await printDocument(page, form);
  await page.close();

  const sup = await toMenu(browser);
  await openMenu(sup, 'Autorizaciones', 'Ordenes de compras');
  const mon = control(sup, 'fautorizacionordenesdecompras');
  await mon.waitFor();
  await idle(sup);
  await mon.locator('[data-name="UniSpeedButton1"]').click();
  await idle(sup);
  await mon.locator('[data-name="gridtransacciones"] tbody tr', { hasText: 'Distribuidora e2e' }).click();
  await idle(sup);
  await mon.locator('.tabs > .tab', { hasText: 'Datos de la orden' }).click();
  await idle(sup);
  await mon.locator('[data-name="griddetalle"] tbody tr', { hasText: 'EST-4' }).waitFor();
  await mon.locator('[data-name="btnaprobar"]').click();
  await idle(sup);
  await mon.locator('[data-name="frameproceso.btnAceptar"]').click();
  const done = sup.locator('.dlg').first();
  await done.waitFor();
  assert.equal(await done.locator('.dlg-text').textContent(), 'proceso terminado');
  assert.equal(sql(`select tri_estado || tri_ind_autorizada from orden_compra where tdo_codigo = 'E2O' and tri_codigo = ${numero}`), 'AS');
  await sup.close();
});
