// Ventas y devoluciones > Reportes: "Comisión por ventas" opens from the
// menu and its "Buscar" prints into the preview; "Ventas" prints a day's
// invoice with a return of it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, printDocument } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

async function openSalesReport(page, caption) {
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Ventas y devoluciones$/ }) }).click();
  await page.locator('.tree-row:visible', { has: page.locator('.tree-text b', { hasText: /^Reportes$/ }) }).first().click();
  await page.locator('.tree-text:visible:not(:has(b))', { hasText: new RegExp(`^${caption}$`) }).first().click();
}

test('the commission report opens from the menu and prints into the preview', async () => {
  const page = await toMenu(browser);
  await openSalesReport(page, 'Comisión por ventas');
  const form = control(page, 'fr_comisionporventas');
  await form.waitFor();
  await idle(page);
  assert.equal(await form.locator('[data-name="frafiltro.cbItbis"]').isVisible(), true);
  await form.locator('[data-name="frafiltro.cbItbis"] input').check();
  await printDocument(page, form, 'frafiltro.UniButton1');
  await control(page, 'fshowimpresion').locator('.win-close').click();
  await page.close();
});

test('the sales listing prints an invoice of the day with its return', async () => {
  demoSql(`insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, ven_codigo,
                                 mon_codigo, fac_fecha, fac_bruto, fac_subtotal, fac_neto)
             values ('01', '01', 'FT', 9431, 'A', 'CL-1', 'V01', 'DOP', date('now'), 700, 700, 700);
           insert into devoluciones_ventas (cia_codigo, loc_codigo, tdo_codigo, dev_codigo, dev_fecha, dev_estado,
                                            clt_codigo, ven_codigo, mon_codigo, tdo_codigo_referencia,
                                            fac_codigo_referencia, dev_bruto, dev_subtotal, dev_neto)
             values ('01', '01', 'DV', 9431, date('now'), 'A', 'CL-1', 'V01', 'DOP', 'FT', 9431, 70, 70, 70);`);
  assert.equal(demoSql("select count(*) from devoluciones_ventas where dev_codigo = 9431"), '1');
  const page = await toMenu(browser);
  await openSalesReport(page, 'Ventas');
  const form = control(page, 'fr_ventas');
  await form.waitFor();
  await idle(page);
  // Every status but the annulled and void ones, invoices and returns alike.
  assert.equal((await form.locator('[data-name="fframefiltrofac1.cbStatus"] select option:checked').textContent()).trim(), 'Todas');
  await form.locator('[data-name="fframefiltrofac1.cbtipo"] select').selectOption({ label: 'Todos los clientes' });
  await idle(page);
  await printDocument(page, form, 'fframefiltrofac1.UniButton1');
  await control(page, 'fshowimpresion').locator('.win-close').click();
  await page.close();
});
