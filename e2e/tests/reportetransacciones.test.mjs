// Inventario > Reportes > "Entradas y salidas" and then Compras > Reportes >
// "Compras" in one session: the one report form takes the mode of each
// command and prints the day's documents in that mode's layout.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, printDocument, previewText } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Opens a report under the Reportes header of a bold branch of the menu.
// The open report's window lies over the menu: the clicks go to the entries
// themselves, as after the user moved the window aside.
async function openReport(page, branch, caption) {
  const header = (text) => `li[div[contains(@class, "tree-row")]//b[normalize-space() = "${text}"]]`;
  const under = page.locator(`xpath=//${header(branch)}`);
  await under.locator('.tree-row').first().dispatchEvent('click');
  await idle(page);
  const reportes = under.locator(`xpath=.//${header('Reportes')}`);
  await reportes.locator('.tree-row').first().dispatchEvent('click');
  await idle(page);
  await reportes.locator('.tree-text:visible:not(:has(b))', { hasText: new RegExp(`^${caption}$`) }).first().dispatchEvent('click');
}

test('entries and exits, then purchases, each print in their own layout', async () => {
  demoSql(`insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_concepto,
                                          alm_codigo, tri_costo_bruto, tri_costo_neto, tri_estado)
             values ('01', '01', 'EA', 9451, date('now'), 'Ajuste de prueba E2E', '01', 45, 45, 'A'),
                    ('01', '01', 'CO', 9451, date('now'), 'Compra de prueba E2E', '01', 80, 80, 'A');`);
  assert.equal(demoSql("select count(*) from transacciones_inv where tri_codigo = 9451"), '2');
  const page = await toMenu(browser);

  await openReport(page, 'Inventario', 'Entradas y salidas');
  const form = control(page, 'freportetransaccionesinventario');
  await form.waitFor();
  await idle(page);
  await printDocument(page, form, 'UniButton1');
  const ajustes = await previewText(page);
  assert.match(ajustes, /Reporte de entradas y salidas/);
  assert.match(ajustes, /Ajuste de prueba E2E/);
  assert.doesNotMatch(ajustes, /Compra de prueba E2E/);
  await control(page, 'fshowimpresion').locator('.win-close').click();

  await openReport(page, 'Compras', 'Compras');
  await idle(page);
  // The type list is the purchases' now.
  const tipos = form.locator('[data-name="framefiltro.dbltipodocmto"] option');
  assert.ok(await tipos.filter({ hasText: 'Compra a suplidor' }).count() > 0);
  assert.equal(await tipos.filter({ hasText: 'Entrada por ajuste' }).count(), 0);
  await printDocument(page, form, 'UniButton1');
  const compras = await previewText(page);
  assert.match(compras, /Reporte de Compras/);
  assert.match(compras, /Total Compras/);
  assert.match(compras, /Total Neto/);
  assert.doesNotMatch(compras, /Reporte de entradas y salidas/);
  await control(page, 'fshowimpresion').locator('.win-close').click();
  await page.close();
});
