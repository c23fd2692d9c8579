// The demo user enters a physical count of the main warehouse from
// Inventario > Procesos > "Inventario físico", saves it, and approves it
// from Autorizaciones > "Inventario físico": the counted quantity becomes
// the stock and the count leaves the list.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql as sql, gridCell as cell, openInventoryProcess } from '../lib.mjs';

let browser;
// The demo's own parameters, given back when the file ends.
let parametros;
before(async () => {
  browser = await launch();
  parametros = sql("select coalesce(par_tdo_entrada_fisico, '') || '|' || coalesce(par_tdo_salida_fisico, '') from parametros_inv where cia_codigo = '01'").split('|');
});
after(async () => {
  await browser.close();
  sql(`update parametros_inv set par_tdo_entrada_fisico = nullif('${parametros[0]}', ''), par_tdo_salida_fisico = nullif('${parametros[1]}', '') where cia_codigo = '01'`);
});

test('a count is entered, saved and approved', async () => {
  sql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_afecta_existencia)
         values ('01', 'E2F', 'Entrada conteo e2e', 'AJ', 'E', 'S'), ('01', 'S2F', 'Salida conteo e2e', 'AJ', 'S', 'S');
       update parametros_inv set par_tdo_entrada_fisico = 'E2F', par_tdo_salida_fisico = 'S2F' where cia_codigo = '01';
       insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) values ('01', '01', 'E2EC', 'Tuerca e2e', 'UND');
       insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
         values ('01', '01', '01', 'E2EC', 10, 5);`);
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'Inventario físico');
  const form = control(page, 'fconteofisico');
  await form.waitFor();
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);
  if (!(await input('editalm_codigo').inputValue())) {
    await form.locator('[data-name="UniButton3"]').click();
    await idle(page);
    await form.locator('[data-name="framealmacen"] tbody tr').first().click();
    await form.locator('[data-name="framealmacen.unibutton2"]').click();
    await idle(page);
  }
  assert.equal(await input('editalm_codigo').inputValue(), '01');
  await input('editart_codigo').fill('E2EC');
  await input('editart_codigo').press('Tab');
  await idle(page);
  await input('editdti_cantidad').fill('7');
  await input('editdti_cantidad').press('Tab');
  await idle(page);
  await form.locator('[data-name="btnok"]').click();
  await idle(page);
  await cell(form, 0, 0).filter({ hasText: 'E2EC' }).waitFor();

  await form.locator('[data-name="btngrabar"]').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'conteo grabado correctamente');
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  const numero = await input('edittri_codigo').inputValue();
  assert.match(numero, /^\d+$/);
  assert.equal(sql(`select dco_toma1 || ' ' || unm_codigo from conteo_fisico_detalle where con_codigo = ${numero}`), '7.0 UND');
  // The count form holds the company-change lock that the authorisations wait for.
  await form.locator('.win-close').click();
  await form.waitFor({ state: 'hidden' });
  await idle(page);

  // Inventario folds away, so that the one "Inventario físico" in sight is the authorisation's.
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Inventario$/ }) }).click();
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Autorizaciones$/ }) }).click();
  await page.locator('.tree-text:visible', { hasText: /^Inventario físico$/ }).first().click();
  const monitor = control(page, 'fautorizacioninventariofisico');
  await monitor.waitFor();
  await idle(page);
  await monitor.locator('[data-name="dbllocalidad"] select').selectOption('01');
  await idle(page);
  await monitor.locator('[data-name="dblalmacen"] select').selectOption('01');
  await idle(page);
  await monitor.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2000');
  await monitor.locator('[data-name="dtpfin"] input[type=text]').fill('31/12/2099');
  await monitor.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  // The row whose cell is the number itself: the demo's own count of the
  // warehouse is listed too.
  await monitor.locator('[data-name="gridtransacciones"] tbody tr',
    { has: page.locator('td', { hasText: new RegExp(`^${numero}$`) }) }).first().click();
  await idle(page);
  await monitor.locator('.tabs > .tab', { hasText: 'Información de la transacción' }).click();
  await idle(page);
  await monitor.locator('[data-name="griddetalle"] tbody tr', { hasText: 'E2EC' }).waitFor();
  await monitor.locator('[data-name="btnaprobar"]').click();
  await idle(page);
  await monitor.locator('[data-name="frameproceso.btnAceptar"]').click();
  const done = page.locator('.dlg').first();
  await done.waitFor();
  assert.equal(await done.locator('.dlg-text').textContent(), 'proceso terminado');
  assert.equal(sql(`select con_estado from conteo_fisico where con_codigo = ${numero}`), 'A');
  assert.equal(sql("select ara_existencia from articulos_almacen where art_codigo = 'E2EC'"), '7.0');
  await page.close();
});
