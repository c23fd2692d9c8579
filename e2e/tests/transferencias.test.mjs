// The demo user opens "Transferencias de inventario" from the inventory menu,
// fills origin, destination, transport and driver, keys a line, saves the
// transfer and prints it: the document is marked printed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql as sql, gridCell as cell, openInventoryProcess } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('a transfer of one line is saved and printed', async () => {
  // The location numbers the demo's transfer type, as the sequence screen would set it.
  sql("insert or ignore into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values ('01', '01', 'TI', 0)");
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'Transferencias de inventario');
  const form = control(page, 'ftransferenciadeinventario');
  await form.waitFor();
  await idle(page);

  const select = (name) => form.locator(`[data-name="${name}"] select`);
  // The session's location is the origin the form starts from, with its default warehouse.
  assert.equal(await select('dbllocalidad').inputValue(), '01');
  assert.equal(await form.locator('[data-name="editalm_codigo"] input').inputValue(), '01');
  await select('dbltipo').selectOption({ label: 'Transferencia entre almacenes (TI)' });
  await idle(page);
  await select('dbllocalidaddestino').selectOption({ value: '01' });
  await idle(page);
  await select('dblalmacendestino').selectOption({ value: '02' });
  await idle(page);
  await select('dbltransporte').selectOption({ value: 'CAM1' });
  await idle(page);
  await select('dblchofer').selectOption({ value: 'CH1' });
  await idle(page);

  const input = (name) => form.locator(`[data-name="${name}"] input`);
  await input('editart_codigo').fill('NEV-10');
  await input('editart_codigo').press('Tab');
  await idle(page);
  await input('editdti_cantidad').fill('2');
  await input('editdti_cantidad').press('Tab');
  await idle(page);
  await form.locator('[data-name="btnok"]').click();
  await idle(page);
  await cell(form, 0, 0).filter({ hasText: 'NEV-10' }).waitFor();
  assert.equal(await input('edittotal').inputValue(), '36,000.00');

  await form.locator('[data-name="btngrabar"]').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'transaccion grabada correctamente');
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  const numero = await input('edittri_codigo').inputValue();
  assert.match(numero, /^\d+$/);
  assert.equal(sql(`select alm_destino || '|' || mtr_codigo || '|' || cho_codigo || '|' || tri_tipo from transacciones_inv where tdo_codigo = 'TI' and tri_codigo = ${numero}`), '02|CAM1|CH1|NORMAL');

  await form.locator('[data-name="UniButton8"]').click();
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /_report_\d{6}_\d{6}(_\d+)?\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  assert.equal(sql(`select tri_ind_impresa from transacciones_inv where tdo_codigo = 'TI' and tri_codigo = ${numero}`), 'S');
  await page.close();
});
